#pragma once
// TTimelineState: the timeline's state shared by the three layer editors:
// the scale, the time cursor and the editor's current time, the scroll
// position and the enabling of the key buttons. Kept in the document so it
// persists between openings of the editors. Plain data; interface thread.
#include "watermark/layers/layer_types.h"

// The enabling of ADD_KEY, DEL_KEY, NEXT_KEY and PRV_KEY (all disabled at
// start).
struct TKeyButtons {
    bool Add = false;
    bool Del = false;
    bool Next = false;
    bool Prev = false;
    bool operator==(const TKeyButtons&) const = default;
};

struct TTimelineState {
    bool SecondScale = false;      // SEC_button visible; the minute scale at start
    int TimeCursorX = 10;          // timeline pixels, 10 = time 0
    int TimeCursorY = 3;           // top of the cursor marker
    TDrawnRect CursorMarkRect{5, 0, 15, 13}; // the marker's grab area
    double TimeTicks = 0.0;        // current time in ticks of 1/50 s
    int ScrollPos = 0;             // horizontal scroll position of ScrollBox1
    TKeyButtons Buttons;
};
