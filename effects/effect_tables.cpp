/*
 * Builds 256-entry byte lookup tables for brightness and contrast, plus the integer terms of a
 * saturation change. The table functions compute each entry directly, while the curve functions
 * start from the identity and draw 16.16 fixed-point ramps over it.
 */
#include "effects/effect_tables.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint8_t Clamp255(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

TByteTable IdentityTable()
{
    TByteTable t;
    for (int v = 0; v < 256; ++v)
        t[v] = static_cast<uint8_t>(v);
    return t;
}

TByteTable BrightnessTable(int a)
{
    TByteTable t;
    for (int v = 0; v < 256; ++v) {
        // For v = 100, a = 128 gives 100 + 77 = 177 and a = -128 gives 100 - 50 = 50.
        if (a > 0)
            t[v] = Clamp255(v + (((255 - v) * a) >> 8));
        else
            t[v] = Clamp255(v - ((v * std::abs(a)) >> 8));
    }
    return t;
}

TByteTable ContrastTable(int a)
{
    TByteTable t;
    for (int v = 0; v < 256; ++v) {
        const int k = std::abs(128 - v) * a / 256;  // truncates toward zero
        t[v] = Clamp255(v <= 126 ? v - k : v + k);
    }
    return t;
}

void FillRamp(TByteTable& table, int i0, int v0, int i1, int v1)
{
    if (i1 <= i0)
        return;
    i0 = std::max(i0, 0);
    // The extra 1 can carry the last entry to v1 + 1: from (127, 0) to (128, 255) it reaches 256,
    // which the cap at 255 catches.
    const int64_t step = (static_cast<int64_t>(v1 - v0 + 1) * 65536) / (i1 - i0);
    int64_t acc = static_cast<int64_t>(v0) * 65536;
    for (int i = i0; i <= i1 && i < 256; ++i) {
        // The curves of this program never take the accumulator below zero;
        // the clamp keeps a table entry in range if a caller ever did.
        table[i] = Clamp255(static_cast<int>(std::min<int64_t>(255, acc >> 16)));
        acc += step;
    }
}

TByteTable BrightnessCurve(int a)
{
    TByteTable t = IdentityTable();
    if (a >= 0)
        FillRamp(t, 0, std::min(a, 255), 255, 255);
    else
        FillRamp(t, 0, 0, 255, 255 + std::max(a, -255));
    return t;
}

TByteTable ContrastCurve(int a)
{
    TByteTable t = IdentityTable();
    if (a >= 0) {
        a = std::min(a, 255);
        for (int i = 0; i < a; ++i)
            t[i] = 0;
        // From a = 128 on the ends have crossed and this writes nothing.
        FillRamp(t, a, 0, 255 - a, 255);
        for (int i = 256 - a; i <= 255; ++i)
            t[i] = 255;
    } else {
        // m = 128 makes the step zero, a flat 128; larger values make the ramp fall.
        const int m = std::min(-a, 255);
        FillRamp(t, 0, m, 255, 255 - m);
    }
    return t;
}

TSaturationTables::TSaturationTables(int amount)
{
    amount = std::max(amount, 0);
    for (int v = 0; v < 256; ++v)
        alpha[v] = (v * amount) >> 8;
    // s runs to 765, the sum of three bytes. Amount 256 gives base 0; amount 512 gives base[300] =
    // 100 - 200 = -100, so entries can be negative.
    for (int s = 0; s < 766; ++s) {
        const int m = s / 3;
        base[s] = m - alpha[m];
    }
}
