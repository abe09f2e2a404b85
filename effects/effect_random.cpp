/*
 * Makes seeds from the clocks and fills buffers with bounded random bytes. The first fill draws
 * sixteen 64-bit values from the main generator to seed eight xorshift128 lanes; later fills
 * continue from the stored lanes and leave the main state alone. A fixed seed therefore repeats
 * its bytes only when the order and sizes of the calls repeat too.
 */
#include "effects/effect_random.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // At 256 the largest half gives 65535 * 256 >> 16 = 255, the most a byte holds; an n of zero
    // or less fills with zeros.
    const uint32_t scale = static_cast<uint32_t>(std::clamp(n, 0, 256));
#if defined(__SSE2__)
    // Eight lanes in two registers; the sixteen halves of a step are scaled
    // by the high half of a 16 × 16-bit product and packed to bytes.
    auto load = [](const uint32_t* p, int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)); };
    __m128i x[2] = {load(lx_, 0), load(lx_, 4)};
    __m128i y[2] = {load(ly_, 0), load(ly_, 4)};
    __m128i z[2] = {load(lz_, 0), load(lz_, 4)};
    __m128i w[2] = {load(lw_, 0), load(lw_, 4)};
    const __m128i factor = _mm_set1_epi16(static_cast<short>(scale));
    // Every turn advances all eight lanes and makes sixteen bytes, even if fewer are wanted, and
    // the surplus is lost: filling 20 bytes and then 12 differs from filling 32 at once.
    for (int i = 0; i < count; i += 16) {
        for (int k = 0; k < 2; ++k) {
            const __m128i t = _mm_xor_si128(x[k], _mm_slli_epi32(x[k], 11));
            x[k] = y[k];
            y[k] = z[k];
            z[k] = w[k];
            w[k] = _mm_xor_si128(_mm_xor_si128(w[k], _mm_srli_epi32(w[k], 19)),
                                 _mm_xor_si128(t, _mm_srli_epi32(t, 8)));
        }
        // With n = 10 a half of 0x8000 gives 32768 * 10 >> 16 = 5. The products stay within 255,
        // so the saturating pack alters none.
        const __m128i bytes = _mm_packus_epi16(_mm_mulhi_epu16(w[0], factor), _mm_mulhi_epu16(w[1], factor));
        if (count - i >= 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
        } else {
            uint8_t block[16];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(block), bytes);
            std::memcpy(out + i, block, static_cast<size_t>(count - i));
        }
    }
    auto store = [](uint32_t* p, int k, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p + k), v); };
    store(lx_, 0, x[0]);
    store(lx_, 4, x[1]);
    store(ly_, 0, y[0]);
    store(ly_, 4, y[1]);
    store(lz_, 0, z[0]);
    store(lz_, 4, z[1]);
    store(lw_, 0, w[0]);
    store(lw_, 4, w[1]);
#else
    for (int i = 0; i < count; i += 16) {
        uint32_t bits[8];
        for (int k = 0; k < 8; ++k) {
            const uint32_t t = lx_[k] ^ (lx_[k] << 11);
            lx_[k] = ly_[k];
            ly_[k] = lz_[k];
            lz_[k] = lw_[k];
            lw_[k] = lw_[k] ^ (lw_[k] >> 19) ^ t ^ (t >> 8);
            bits[k] = lw_[k];
        }
        // On a little-endian machine each lane's low half comes first, as in the vector path, so
        // both give the same bytes.
        uint16_t halves[16];
        std::memcpy(halves, bits, sizeof halves);
        uint8_t block[16];
        for (int j = 0; j < 16; ++j)
            block[j] = static_cast<uint8_t>((static_cast<uint32_t>(halves[j]) * scale) >> 16);
        std::memcpy(out + i, block, static_cast<size_t>(std::min(16, count - i)));
    }
#endif
}
