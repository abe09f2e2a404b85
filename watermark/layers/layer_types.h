#pragma once
// Small value types shared by the layer records: Windows colour values, the
// rectangle a layer painted last, and 16.16 fixed-point points of shapes.
#include <cstdint>
#include <vector>

// A Windows colour value: red in the low byte, then green, then blue. Values
// with the high bit set name system colours (see WinColorToRgb).
using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clYellow = 0x00FFFF;

// Left, top, right, bottom in frame pixels of what Draw painted last; the
// editors hit-test with it.
struct TDrawnRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TDrawnRect&) const = default;
};

// A point in frame pixels as 16.16 fixed-point numbers.
struct TFixedPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TFixedPoint&) const = default;
};
using TArrayOfFixedPoint = std::vector<TFixedPoint>;

inline constexpr int32_t FixedOne = 0x10000;
inline int32_t ToFixed(double v) { return static_cast<int32_t>(v * FixedOne); }
inline double FromFixed(int32_t v) { return static_cast<double>(v) / FixedOne; }
