#pragma once
// Conversion of Windows colour values to the 32-bit colours the layers draw
// with. Pure functions; any thread.
#include "watermark/layers/layer_types.h"

#include <QColor>
#include <QRgb>

// The RGB value of a colour; system colours (high bit set) are resolved to
// the default Windows scheme, unknown ones to black.
QRgb WinColorToRgb(TColor color);

// The colour with the given alpha byte (0 … 255).
QColor WinColor(TColor color, int alpha);
