#include "effects/effect_point_ops.h"

#include "effects/effect_random.h"
#include "effects/work_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

void ApplyTable(TWorkPicture& picture, const TByteTable& table)
{
    const int n = 3 * picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        for (int i = 0; i < n; ++i)
            p[i] = table[p[i]];
    }
}

void ApplyCurves(TWorkPicture& picture, const TByteTable& blue, const TByteTable& green,
                 const TByteTable& red)
{
    const int w = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            p[0] = blue[p[0]];
            p[1] = green[p[1]];
            p[2] = red[p[2]];
        }
    }
}

void Saturate(TWorkPicture& picture, int amount)
{
    const TSaturationTables t(amount);
    const int w = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int base = t.base[p[0] + p[1] + p[2]];
            p[0] = static_cast<uint8_t>(std::clamp(base + t.alpha[p[0]], 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(base + t.alpha[p[1]], 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(base + t.alpha[p[2]], 0, 255));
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
    const int half = w / 2;
    const int n = 3 * picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        for (int i = 0; i < n; ++i)
            p[i] = static_cast<uint8_t>(std::clamp(p[i] + random.Below(w) - half, 0, 255));
    }
}

void MirrorRows(TWorkPicture& picture)
{
    const int w = picture.Width();
    if (picture.IsEmpty())
        return;
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        for (int x = 0; x <= (w - 1) / 2; ++x) {
            uint8_t* a = p + 3 * x;
            uint8_t* b = p + 3 * (w - 1 - x);
            std::swap(a[0], b[0]);
            std::swap(a[1], b[1]);
            std::swap(a[2], b[2]);
        }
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
