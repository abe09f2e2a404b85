#pragma once
// A small animated GIF writer for the stock library (Qt reads GIF but does
// not write it): a fixed palette of a 6 × 6 × 6 colour cube and 39 greys,
// index 255 transparent (alpha below one half), every frame full size and
// restored to the background before the next, looping for ever. The LZW
// stream keeps its codes at 9 bits by sending a clear code often, which
// costs some size but no dictionary.
//
// Used by the library generator only; any thread.
#include <QByteArray>
#include <QImage>
#include <vector>

// delays: hundredths of a second per frame (the last one repeats).
QByteArray WriteAnimatedGif(const std::vector<QImage>& frames, const std::vector<int>& delays);
