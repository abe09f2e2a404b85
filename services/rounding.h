#pragma once
// Arithmetic helpers: rounding to the nearest integer with halves to even
// (std::nearbyint under the default rounding mode) and integer division that
// truncates toward zero (plain C++ division, named for readability).
#include <cmath>
#include <cstdint>

inline int64_t RoundHalfEven(double v)
{
    return static_cast<int64_t>(std::nearbyint(v));
}

inline int RoundHalfEvenInt(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

inline int64_t Div(int64_t a, int64_t b)
{
    return a / b;
}
