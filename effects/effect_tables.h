#pragma once
// The 256-entry tables of the effect steps: tessaline's brightness and
// contrast tables, quorvane's ramp curves, and the saturation tables of both.
// Each is built once per pass and applied by lookup. Pure functions; any
// thread.
#include <array>
#include <cstdint>

using TByteTable = std::array<uint8_t, 256>;

TByteTable IdentityTable();

// tessaline's brightness table for amount a (-255 … 255).
TByteTable BrightnessTable(int a);
// tessaline's contrast table for amount a (-255 … 255).
TByteTable ContrastTable(int a);

// quorvane's ramp from (i0, v0) to (i1, v1) into entries i0 … i1, in 16.16
// fixed point; nothing when i1 <= i0.
void FillRamp(TByteTable& table, int i0, int v0, int i1, int v1);
// quorvane's brightness curve for amount a; 0 gives the identity.
TByteTable BrightnessCurve(int a);
// quorvane's contrast curve for amount a; a >= 128 is a hard threshold.
TByteTable ContrastCurve(int a);

// Saturation with amount A >= 0 (256 leaves a picture unchanged, 0 makes it
// grey): alpha[v] = (v × A) shr 8, and for every channel sum b + g + r the
// grey base m - alpha[m] with m = (b + g + r) div 3.
struct TSaturationTables {
    explicit TSaturationTables(int amount);
    std::array<int32_t, 256> alpha;
    std::array<int32_t, 766> base;
};
