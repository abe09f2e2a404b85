#include "effects/effect_point_ops.h"

#include "effects/effect_random.h"
#include "effects/work_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void ApplyTable(TWorkPicture& picture, const TByteTable& table)
{
    const int n = 3 * picture.Width();
    const uint8_t* t = table.data();
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        int i = 0;
        // Eight bytes per load and store: the lookups themselves are the cost.
        for (; i + 8 <= n; i += 8) {
            uint64_t v;
            std::memcpy(&v, p + i, 8);
            uint64_t out = 0;
            for (int k = 0; k < 8; ++k)
                out |= static_cast<uint64_t>(t[(v >> (8 * k)) & 0xff]) << (8 * k);
            std::memcpy(p + i, &out, 8);
        }
        for (; i < n; ++i)
            p[i] = t[p[i]];
    }
}

void ApplyCurves(TWorkPicture& picture, const TByteTable& blue, const TByteTable& green,
                 const TByteTable& red)
{
    const int n = 3 * picture.Width();
    const uint8_t* t[3] = {blue.data(), green.data(), red.data()};
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        int i = 0;
        // Eight pixels (three eight-byte words) per step; byte k of the step
        // belongs to channel k mod 3.
        for (; i + 24 <= n; i += 24) {
            uint64_t v[3];
            std::memcpy(v, p + i, 24);
            uint64_t out[3] = {0, 0, 0};
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 8; ++k)
                    out[j] |= static_cast<uint64_t>(t[(8 * j + k) % 3][(v[j] >> (8 * k)) & 0xff]) << (8 * k);
            std::memcpy(p + i, out, 24);
        }
        for (; i < n; ++i)
            p[i] = t[i % 3][p[i]];
    }
}

namespace {

#if defined(__SSE2__)
// Sixteen pixels (48 bytes, three vectors) of a saturation row. Every byte
// needs the sum of its own pixel's three bytes: the byte itself plus, by its
// position k = 0, 1, 2 within the pixel, the next two bytes, the bytes on
// either side, or the two bytes before. The neighbours come from the three
// vectors shifted by one or two bytes (a pixel never reaches outside the
// block, and nothing just stored is read back) and are picked by masks with
// the period of three bytes. The grey level m of a sum is
// (sum × 21846) shr 16, which equals sum div 3 for every sum up to 765;
// alpha(v) = (v × A) shr 8 is v × whole + the high half of v × (part shl 8)
// for A = 256 × whole + part (whole is 0 or 1); the saturating pack clamps
// to 0 … 255.
template <bool Whole>
void SaturateSixteen(uint8_t* p, __m128i part)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i third = _mm_set1_epi16(21846);
    // Byte i of the block sits at position i mod 3 of its pixel; vector v
    // covers bytes 16 v … 16 v + 15.
    auto position = [](int v, int k) {
        alignas(16) uint8_t m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = (16 * v + i) % 3 == k ? 0xff : 0;
        return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
    };
    static const __m128i first[3] = {position(0, 0), position(1, 0), position(2, 0)};
    static const __m128i last[3] = {position(0, 2), position(1, 2), position(2, 2)};
    auto alpha = [&](__m128i v) {
        const __m128i fraction = _mm_mulhi_epu16(v, part);
        return Whole ? _mm_add_epi16(v, fraction) : fraction;
    };
    auto half = [&](__m128i c, __m128i x, __m128i y) {
        const __m128i m = _mm_mulhi_epu16(_mm_add_epi16(_mm_add_epi16(c, x), y), third);
        return _mm_add_epi16(_mm_sub_epi16(m, alpha(m)), alpha(c));
    };
    auto pick = [](__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    };
    const __m128i in[5] = {zero, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), zero};
    for (int v = 0; v < 3; ++v) {
        const __m128i c = in[v + 1];
        const __m128i next1 = _mm_or_si128(_mm_srli_si128(c, 1), _mm_slli_si128(in[v + 2], 15));
        const __m128i next2 = _mm_or_si128(_mm_srli_si128(c, 2), _mm_slli_si128(in[v + 2], 14));
        const __m128i prev1 = _mm_or_si128(_mm_slli_si128(c, 1), _mm_srli_si128(in[v], 15));
        const __m128i prev2 = _mm_or_si128(_mm_slli_si128(c, 2), _mm_srli_si128(in[v], 14));
        // k = 0: next1 + next2; k = 1: prev1 + next1; k = 2: prev1 + prev2.
        const __m128i x = pick(first[v], next2, prev1);
        const __m128i y = pick(last[v], prev2, next1);
        const __m128i lo = half(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * v), _mm_packus_epi16(lo, hi));
    }
}
#endif

}  // namespace

void Saturate(TWorkPicture& picture, int amount)
{
    // The programs' amounts lie in 0 … 511 (Saturation + 256 at most).
    amount = std::clamp(amount, 0, 511);
    const TSaturationTables t(amount);
    const int w = picture.Width();
    const int n = 3 * w;
    // The written form, pixel by pixel, for what the vector blocks leave.
    auto pixel = [&t](uint8_t* q) {
        const int base = t.base[q[0] + q[1] + q[2]];
        for (int c = 0; c < 3; ++c)
            q[c] = static_cast<uint8_t>(std::clamp(base + t.alpha[q[c]], 0, 255));
    };
#if defined(__SSE2__)
    const bool whole = amount >= 256;
    const __m128i part = _mm_set1_epi16(static_cast<short>((amount & 255) << 8));
#endif
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        int i = 0;
#if defined(__SSE2__)
        if (whole)
            for (; i + 48 <= n; i += 48)
                SaturateSixteen<true>(p + i, part);
        else
            for (; i + 48 <= n; i += 48)
                SaturateSixteen<false>(p + i, part);
#endif
        for (; i < n; i += 3)
            pixel(p + i);
    }
}

void Mosaic(TWorkPicture& picture, int n)
{
    MosaicRows(picture, n, 0, picture.Height());
}

void MosaicRows(TWorkPicture& picture, int n, int first, int end)
{
    n = std::abs(n);
    const int w = picture.Width();
    const int h = picture.Height();
    if (n == 0 || picture.IsEmpty())
        return;
    const int half = (n + 1) / 2;  // ceil(n / 2)
    // One block row at a time: its samples are gathered into a row pattern
    // first, then the pattern is copied over every row of the block row. The
    // samples lie in the block row itself or below it, so none is written
    // before it is read.
    std::vector<uint8_t> pattern(3 * static_cast<size_t>(w));
    for (int y0 = std::max(first, 0); y0 < std::min(end, h); y0 += n) {
        const uint8_t* sampleRow = picture.Row(std::min(y0 + half, h - 1));
        for (int x0 = 0; x0 < w; x0 += n) {
            const uint8_t* s = sampleRow + 3 * std::min(x0 + half, w - 1);
            const int x1 = std::min(x0 + n, w);
            for (int x = x0; x < x1; ++x)
                std::memcpy(&pattern[3 * x], s, 3);
        }
        const int y1 = std::min(y0 + n, h);
        for (int y = y0; y < y1; ++y)
            std::memcpy(picture.Row(y), pattern.data(), pattern.size());
    }
}

void AddNoise(TWorkPicture& picture, int w, TEffectRandom& random)
{
    if (w <= 0 || picture.IsEmpty())
        return;
    const std::vector<uint64_t> seeds = NoiseSeeds(picture.Height(), random);
    for (size_t k = 0; k < seeds.size(); ++k) {
        const int first = static_cast<int>(k) * kNoiseRows;
        AddNoiseRows(picture, w, seeds[k], first, first + kNoiseRows);
    }
}

std::vector<uint64_t> NoiseSeeds(int height, TEffectRandom& random)
{
    std::vector<uint64_t> seeds(static_cast<size_t>((std::max(height, 0) + kNoiseRows - 1) / kNoiseRows));
    for (uint64_t& s : seeds)
        s = random.NextSeed();
    return seeds;
}

void AddNoiseRows(TWorkPicture& picture, int w, uint64_t seed, int first, int end)
{
    if (w <= 0 || picture.IsEmpty())
        return;
    w = std::min(w, 256);
    const int half = w / 2;
    const int n = 3 * picture.Width();
    TEffectRandom random(seed);
    // A row of random numbers first, blue, green, red of each pixel in turn,
    // then one straight loop that adds them.
    std::vector<uint8_t> draws(n);
    for (int y = std::max(first, 0); y < std::min(end, picture.Height()); ++y) {
        random.FillBelow(draws.data(), n, w);
        uint8_t* __restrict p = picture.Row(y);
        const uint8_t* __restrict r = draws.data();
        for (int i = 0; i < n; ++i) {
            const int v = p[i] + r[i] - half;
            p[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
}

void MirrorRows(TWorkPicture& picture)
{
    const int w = picture.Width();
    if (picture.IsEmpty())
        return;
    // Each row is copied aside and written back in reverse, four bytes per
    // pixel with the fourth overwritten by the next pixel; the last pixel
    // takes three. The copy has one spare byte for the four-byte reads.
    std::vector<uint8_t> copy(3 * static_cast<size_t>(w) + 1);
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        std::memcpy(copy.data(), p, 3 * static_cast<size_t>(w));
        for (int x = 0; x + 1 < w; ++x)
            std::memcpy(p + 3 * x, copy.data() + 3 * (w - 1 - x), 4);
        std::memcpy(p + 3 * (w - 1), copy.data(), 3);
    }
}

void FlipRows(TWorkPicture& picture)
{
    const int h = picture.Height();
    const size_t n = 3 * static_cast<size_t>(picture.Width());
    if (picture.IsEmpty())
        return;
    for (int y = 0; y <= (h - 1) / 2; ++y) {
        const int z = h - 1 - y;
        if (z != y)
            std::swap_ranges(picture.Row(y), picture.Row(y) + n, picture.Row(z));
    }
}
