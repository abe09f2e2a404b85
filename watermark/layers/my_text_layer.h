#pragma once
// Settings and key record of a text layer. A key record is a full copy of the
// settings taken when the key was added. Plain data; owned by its layer.
#include "watermark/layers/layer_types.h"

#include <QString>
#include <cstdint>

struct TMyTEXT_LAYER {
    double PosX = 10.0;             // position of the block in percent of the frame
    double PosY = 30.0;
    TDrawnRect DrawnRect;           // written by Draw (normal and scrolling modes)
    bool AutoSize = false;          // font size and spacing follow the frame size
    double AutoFontRatio = 0.0;     // FontSize / reference frame width
    double AutoSpacingRatio = 0.0;  // LineSpacing / reference frame height
    int BlockWidth = 0;             // widest line, written by Draw
    int BlockHeight = 0;            // whole block, written by Draw
    int LineHeight = 0;             // one line, written by Draw
    int Opacity = 255;              // 0 … 255
    TColor TextColor = clRed;
    int64_t RotationTotal = 0;      // degrees applied by Draw
    int Angle = 0;                  // the knob's angle, kept for display
    bool Tile = false;
    int TileSpacing = 0;            // 0 … 100 pixels between tiles
    bool ScrollOn = false;
    int ScrollDirection = 0;        // 0 horizontal, 1 vertical
    double ScrollLength = 200.0;    // scroll window length in pixels
    double ScrollSpeed = 50.0;      // one pixel every ScrollSpeed milliseconds
    bool ScrollLoop = false;
    bool ScrollFadeA = false;       // fade out over the far quarter
    bool ScrollFadeB = false;       // fade in over the near quarter
    bool Bold = false;
    bool Italic = false;
    QString FontName = QStringLiteral("Arial");
    int FontSize = 18;              // cell height (ascent + descent) in pixels
    int LineSpacing = 10;           // extra pixels between lines
    int CharSpacing = 0;            // extra advance per glyph
    bool AlignLeft = true;
    bool AlignCenter = false;
    bool AlignRight = false;
    int ScaleW = 100;               // glyph scale in percent
    int ScaleH = 100;
    bool ShadowOn = false;
    TColor ShadowColor = clBlack;
    int ShadowOffset = 2;
    bool StrokeOn = false;
    int StrokeWidth = 1;
    bool StrokeFill = false;
    TColor StrokeFillColor = clYellow;
    bool ArcOn = false;
    int ArcRadiusX = 100;
    int ArcRadiusY = 100;
    int ArcStart = 180;             // stored as 180 − the dialog's value
    int ArcEnd = -179;
    int64_t KeyTime = 0;            // microseconds
    int CurKey = -1;                // editor state: key under the timeline cursor
};
