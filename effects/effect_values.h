#pragma once
// TEffect_values: the picture effects of tessaline, one set for the whole job.
// 0 means "off" for every field; each step of the effect pass is skipped when
// its field is 0. All eleven values are 0 when the program starts.
//
// Owner: tessaline's document (TessalineDocument::EffectValues), written by
// the effect dialog on the interface thread. The frame hooks read their own
// copies from the published layer-stack snapshot, never the document's.
#include <cstdint>

struct TEffect_values {
    int32_t Mirror = 0;      // 0 or 1: mirror every row left to right
    int32_t Flip = 0;        // 0 or 1: turn the picture upside down
    int32_t Brightness = 0;  // -255 … 255
    int32_t Contrast = 0;    // -255 … 255
    int32_t Saturation = 0;  // -255 … 255, applied as amount Saturation + 255
    int32_t Mosaic = 0;      // 0 … 100, block size in pixels
    int32_t Blur = 0;        // 0 … 10 passes
    int32_t Sharpen = 0;     // 0 … 10 sampling distance
    int32_t Emboss = 0;      // 0 … 10, any non-zero value switches the emboss on
    int32_t Noise = 0;       // 0 … 255 noise width
    int32_t OldFilm = 0;     // 0 … 10 strength; also the number of scratch lines

    bool operator==(const TEffect_values&) const = default;
};
