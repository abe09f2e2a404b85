#include "effects/effect_random.h"

#include <algorithm>
#include <chrono>
#include <cstring>

uint64_t TEffectRandom::ClockSeed()
{
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
        ^ static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

void TEffectRandom::FillBelow(uint8_t* out, int count, int n)
{
    if (!lanesSeeded_) {
        for (int k = 0; k < 8; ++k) {
            const uint64_t a = Next64() | 1;  // xorshift128 needs a non-zero state
            const uint64_t b = Next64();
            lx_[k] = static_cast<uint32_t>(a);
            ly_[k] = static_cast<uint32_t>(a >> 32);
            lz_[k] = static_cast<uint32_t>(b);
            lw_[k] = static_cast<uint32_t>(b >> 32);
        }
        lanesSeeded_ = true;
    }
    const uint32_t scale = static_cast<uint32_t>(std::clamp(n, 0, 256));
    uint8_t block[16];
    for (int i = 0; i < count; i += 16) {
        for (int k = 0; k < 8; ++k) {
            const uint32_t t = lx_[k] ^ (lx_[k] << 11);
            lx_[k] = ly_[k];
            ly_[k] = lz_[k];
            lz_[k] = lw_[k];
            lw_[k] = lw_[k] ^ (lw_[k] >> 19) ^ t ^ (t >> 8);
            block[k] = static_cast<uint8_t>(((lw_[k] & 0xffff) * scale) >> 16);
            block[8 + k] = static_cast<uint8_t>(((lw_[k] >> 16) * scale) >> 16);
        }
        std::memcpy(out + i, block, static_cast<size_t>(std::min(16, count - i)));
    }
}
