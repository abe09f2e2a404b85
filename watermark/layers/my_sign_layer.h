#pragma once
// Settings and key record of a shape layer. Plain data; owned by its layer.
#include "watermark/layers/layer_types.h"

#include <cstdint>

struct TMySign_LAYER {
    double PosX = 50.0;             // kept for display; the points place the shape
    double PosY = 50.0;
    int Opacity = 255;
    int64_t RotationTotal = 0;
    int64_t AppliedRotation = 0;    // rotation already applied to Points
    int Angle = 0;
    int LineWidth = 1;
    TArrayOfFixedPoint Points;      // frame pixels, 16.16 fixed point
    TColor LineColor = -1;
    TColor FillColor = clWhite;
    bool Arrow = false;
    int ArrowSize = 0;
    bool Closed = false;
    bool Filled = false;
    int64_t KeyTime = 0;
    int CurKey = -1;
};
