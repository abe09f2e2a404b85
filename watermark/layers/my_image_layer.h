#pragma once
// Settings and key record of an image layer. Plain data; owned by its layer.
#include "watermark/layers/layer_types.h"

#include <cstdint>

struct TMyIMAGE_LAYER {
    double PosX = 40.0;             // top-left corner in percent of the frame
    double PosY = 40.0;
    int WidthPct = 100;             // size in percent
    int HeightPct = 100;
    TDrawnRect DrawnRect;           // written by Draw
    int Opacity = 255;              // 0 … 255
    int64_t RotationTotal = 0;
    int Angle = 0;
    int BlendMode = 0;              // 0 … 8, 0 normal
    bool Tile = false;
    int TileSpacing = 0;            // 0 … 100
    bool AutoSize = false;
    double RelWidth = 0.0;          // picture size relative to the frame
    double RelHeight = 0.0;
    int ScaledWidth = 0;            // size as last drawn, written by Draw
    int ScaledHeight = 0;
    int64_t KeyTime = 0;
    int CurKey = -1;
};
