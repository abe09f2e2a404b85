#pragma once
// Fast conversions of hook pictures back to the encoders' 4:2:0 planes.
// swscale has no unscaled path from packed BGRA to YUV 4:2:0 and takes about
// ten milliseconds a 1080p frame for it; these loops do the same BT.601
// limited-range conversion (the one swscale applies by default) in a fraction
// of that, which keeps a hooked conversion close to an unhooked one.
//
// Pure functions; any thread.
#include <cstdint>

// Packed B,G,R,x (bytesPerPixel 4) or B,G,R (3) pixels into Y, U and V planes
// of a w×h 4:2:0 picture (odd sizes: the last column/row count once).
void PackedBgrToYuv420(const uint8_t* src, int srcStride, int bytesPerPixel, int width, int height, uint8_t* y,
                       int yStride, uint8_t* u, int uStride, uint8_t* v, int vStride);
