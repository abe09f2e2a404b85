/*
 * Works out each blend mode except Normal once for all pairs of source and destination bytes, then
 * blends rows by lookup. BlendChannel holds the formulas and the tables are filled from it, so a
 * changed formula reaches ApplyBlendMode too.
 */
#include "watermark/layers/blend_mode.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

uint8_t BlendChannel(int mode, uint8_t s8, uint8_t d8)
{
    const int s = s8, d = d8;
    int r = s;
    switch (mode) {
    case bmLinearDodge: r = std::min(255, s + d); break;
    case bmLinearBurn: r = std::max(0, s + d - 255); break;
    // Whole-number division drops the fraction: 200 over 100 gives 78, and Screen below gives 300
    // - 78 = 222.
    case bmMultiply: r = s * d / 255; break;
    case bmScreen: r = s + d - s * d / 255; break;
    case bmLighten: r = std::max(s, d); break;
    case bmDarken: r = std::min(s, d); break;
    // s + d - 2sd/255 with the division by 128: stays within 0 ... 255.
    case bmExclusion: r = s + d - s * d / 128; break;
    case bmDifference: r = std::abs(s - d); break;
    default: break;
    }
    return static_cast<uint8_t>(r);
}

namespace {

struct Tables {
    std::array<std::vector<uint8_t>, BlendModeCount> t;
    Tables()
    {
        // Entry 0 stays empty; BlendModeTable returns before reaching it.
        for (int m = 1; m < BlendModeCount; ++m) {
            t[m].resize(256 * 256);
            for (int s = 0; s < 256; ++s)
                for (int d = 0; d < 256; ++d)
                    t[m][s * 256 + d] = BlendChannel(m, uint8_t(s), uint8_t(d));
        }
    }
};

} // namespace

const uint8_t* BlendModeTable(int mode)
{
    if (mode <= bmNormal || mode >= BlendModeCount)
        return nullptr;
    static const Tables tables;
    return tables.t[mode].data();
}

void ApplyBlendMode(int mode, const uint8_t* src, const uint8_t* dst, uint8_t* out, int bytes)
{
    const uint8_t* t = BlendModeTable(mode);
    if (!t) {
        // With out equal to src the bytes are already in place.
        if (out != src)
            std::copy(src, src + bytes, out);
        return;
    }
    for (int i = 0; i < bytes; ++i)
        out[i] = t[src[i] * 256 + dst[i]];
}
