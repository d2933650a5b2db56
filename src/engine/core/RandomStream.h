#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/Random.h"

// A random stream of its own for one user (a traffic spawner), seeded from the run's seed and
// the user's name: what it draws does not depend on how many draws others made before it or in
// which order things happened within a step. The same everywhere (no library distributions,
// whose results differ between standard libraries).
class RandomStream {
  public:
    RandomStream() = default;
    explicit RandomStream(std::uint64_t seed) : state_(seed) {}
    RandomStream(std::uint64_t runSeed, std::string_view name, std::uint64_t salt = 0)
        : state_(Mix(runSeed ^ Mix(Hash(name) ^ Mix(salt)))) {}

    // The stream of the user of this name at this place (its spawn point) in this run.
    static RandomStream ForRun(std::string_view name, float x, float y) {
        std::uint32_t bx, by;  // the page's library has no std::bit_cast
        std::memcpy(&bx, &x, sizeof bx);
        std::memcpy(&by, &y, sizeof by);
        const std::uint64_t place = static_cast<std::uint64_t>(bx) << 32 | by;
        return RandomStream(Random::RunSeed(), name, place);
    }

    std::uint64_t Next() { return Mix(state_ += kGolden); }
    // Uniform integer from min (inclusive) to max (exclusive); min when the range is empty.
    int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
        // The top 32 bits scaled to the span (below 2^32): a bias under 2^-32 per draw.
        return static_cast<int>(min + static_cast<std::int64_t>(((Next() >> 32) * span) >> 32));
    }

  private:
    static constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
    // splitmix64's finaliser.
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // FNV-1a.
    static std::uint64_t Hash(std::string_view s) {
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
        return h;
    }
    std::uint64_t state_ = 0;
};
