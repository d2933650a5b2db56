#pragma once
#include <cstdint>
#include <random>

// The one source of every random draw, seeded with --seed for repeatable runs.
class Random {
  public:
    static void Seed(std::uint64_t seed) { Gen().seed(seed); }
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
        static std::mt19937_64 g(20261222);
        return g;
    }
};
