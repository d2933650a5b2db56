#pragma once
#include <cstdint>
#include <random>

// The one source of every random draw, seeded with --seed for repeatable runs.
class Random {
  public:
    static void Seed(std::uint64_t seed) {
        Gen().seed(seed);
        RunSeedSlot() = seed;
    }
    // The seed of the run (the last one given to Seed), from which RandomStream users draw.
    static std::uint64_t RunSeed() { return RunSeedSlot(); }
    // Uniform integer from min (inclusive) to max (exclusive); min when the range is empty.
    static int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        std::uniform_int_distribution<int> d(min, maxExclusive - 1);
        return d(Gen());
    }
    // Uniform float with both bounds inclusive.
    static float Range(float min, float max) {
        if (max <= min) return min;
        std::uniform_real_distribution<float> d(min, std::nextafter(max, max + 1));
        float v = d(Gen());
        return v > max ? max : v;
    }
    static float value() { return Range(0.0f, 1.0f); }
    static std::mt19937_64& Gen() {
        static std::mt19937_64 g(kDefaultSeed);
        return g;
    }

  private:
    static constexpr std::uint64_t kDefaultSeed = 20261222;
    static std::uint64_t& RunSeedSlot() {
        static std::uint64_t seed = kDefaultSeed;
        return seed;
    }
};
