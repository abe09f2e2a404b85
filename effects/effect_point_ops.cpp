#include "effects/effect_point_ops.h"

#include "effects/effect_random.h"
#include "effects/work_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

void Saturate(TWorkPicture& picture, int amount)
{
    // The programs' amounts lie in 0 … 511 (Saturation + 256 at most).
    amount = std::clamp(amount, 0, 511);
    const TSaturationTables t(amount);
    const int w = picture.Width();
    const int n = 3 * w;
    // alpha[c] = (c × A) shr 8 in 16-bit steps: for A = 256 + B it is
    // c + (c × B) shr 8, and c × B stays below 65536.
    const int a = amount;
    const uint16_t whole = static_cast<uint16_t>(a >> 8);
    const uint16_t part = static_cast<uint16_t>(a & 255);
    // Per row: the grey base of every pixel is spread over its three bytes,
    // then every byte becomes clamp(base + alpha[c]) in one straight loop.
    // alpha[c] = (c × A) shr 8 is computed rather than looked up there, which
    // gives the same values and lets the loop run on vector registers.
    std::vector<int16_t> bases(n);
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* __restrict p = picture.Row(y);
        int16_t* __restrict b = bases.data();
        for (int x = 0; x < w; ++x) {
            const int16_t base = static_cast<int16_t>(t.base[p[3 * x] + p[3 * x + 1] + p[3 * x + 2]]);
            b[3 * x] = base;
            b[3 * x + 1] = base;
            b[3 * x + 2] = base;
        }
        for (int i = 0; i < n; ++i) {
            const uint16_t c = p[i];
            const uint16_t alpha = static_cast<uint16_t>(whole * c + (static_cast<uint16_t>(c * part) >> 8));
            const int16_t v = static_cast<int16_t>(b[i] + alpha);
            p[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
}

void Mosaic(TWorkPicture& picture, int n)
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
    for (int y0 = 0; y0 < h; y0 += n) {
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
    if (w <= 0)
        return;
    w = std::min(w, 256);
    const int half = w / 2;
    const int n = 3 * picture.Width();
    // A row of random numbers first, blue, green, red of each pixel in turn,
    // then one straight loop that adds them.
    std::vector<uint8_t> draws(n);
    for (int y = 0; y < picture.Height(); ++y) {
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
