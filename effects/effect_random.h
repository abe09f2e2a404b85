#pragma once
// TEffectRandom: the random source of the noise, the scratch lines and the
// speckle of the old-film effect. A small, fast generator (SplitMix64) that a
// test seeds to get a fixed sequence; the programs seed it from the clock.
// It also serves as a standard uniform random bit generator.
//
// Owner: the effect context (one per program) or a test. Thread: one thread
// at a time (the effect pass uses it under the busy mark).
#include <cstdint>

class TEffectRandom {
public:
    using result_type = uint32_t;

    explicit TEffectRandom(uint64_t seed) : state_(seed) {}
    // A seed taken from the clock.
    static uint64_t ClockSeed();

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xffffffffu; }

    // A seed for another generator (64 random bits).
    uint64_t NextSeed() { return Next64(); }

    // The next 32 random bits.
    result_type operator()() { return static_cast<result_type>(Next64() >> 32); }

    // A whole number in 0 … n-1 (0 when n <= 0), by scaling 32 random bits;
    // the bias is below 2^-16 for the ranges the effects use.
    int Below(int n)
    {
        if (n <= 0)
            return 0;
        return static_cast<int>((static_cast<uint64_t>((*this)()) * static_cast<uint32_t>(n)) >> 32);
    }

    // count numbers in 0 … n-1 (n <= 256), each from sixteen random bits
    // scaled by n, for the bulk draws of the noise. They come from eight
    // xorshift128 generators side by side (seeded from this one on first
    // use), which the compiler runs on vector registers.
    void FillBelow(uint8_t* out, int count, int n);

private:
    uint64_t Next64()
    {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    uint64_t state_;
    bool lanesSeeded_ = false;
    uint32_t lx_[8], ly_[8], lz_[8], lw_[8];
};
