#pragma once
// Pictures of paint lists, rendered once and stamped many times: a moving
// text (the scroll window) is the same outlines at a new place every frame,
// so each line is rasterised once per quarter-pixel phase and then drawn as
// a premultiplied picture. Positions are kept to a quarter of a pixel.
//
// Owned by one layer; one thread at a time.
#include "watermark/layers/paint_list.h"

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <vector>

class QPainter;

class TSpriteCache {
public:
    // Starts a frame: pictures not used during the last two frames go.
    void BeginFrame();
    // Draws `items` (placed for a pen at (0, 0)) with the pen at (x, y).
    void Paint(QPainter& p, const TPaintList& items, double x, double y);
    void Clear() { Entries.clear(); }

private:
    struct TEntry {
        TPaintList Items;
        int PhaseX = 0; // quarters of a pixel
        int PhaseY = 0;
        QImage Picture; // premultiplied
        QPoint Offset;  // of the picture's top-left from the whole-pixel pen
        uint64_t LastUse = 0;
    };
    const TEntry& Find(const TPaintList& items, int phaseX, int phaseY);
    std::vector<TEntry> Entries;
    uint64_t Frame = 0;
};
