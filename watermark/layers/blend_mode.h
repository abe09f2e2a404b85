#pragma once
// The nine blend modes of picture layers. A mode turns the picture's channel
// value s into a new s from the video's value d under it, before the masked
// blend mixes the result in by mask and opacity. Every mode is one 256 x 256
// table built once on first use (thread-safe static), so a pixel costs one
// lookup per channel.
//
// Pure functions; callable from any thread.
#include <cstdint>

enum TBlendMode : int {
    bmNormal = 0,
    bmLinearDodge = 1,
    bmLinearBurn = 2,
    bmMultiply = 3,
    bmScreen = 4,
    bmLighten = 5,
    bmDarken = 6,
    bmExclusion = 7,
    bmDifference = 8,
};

constexpr int BlendModeCount = 9;

// The new source value of one channel; modes outside 0 ... 8 act as Normal.
uint8_t BlendChannel(int mode, uint8_t s, uint8_t d);

// The lookup table of a mode, indexed [s * 256 + d]; nullptr for Normal and
// for values outside 0 ... 8 (the source stays as it is).
const uint8_t* BlendModeTable(int mode);

// Replaces every byte of src[0 .. bytes) by the mode's value against dst,
// writing into out (which may be src). For rows of equal pixel layout.
void ApplyBlendMode(int mode, const uint8_t* src, const uint8_t* dst, uint8_t* out, int bytes);
