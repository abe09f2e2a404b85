#pragma once
// TTimelinePainter: paints the visible window of a layer editor's timeline:
// the ruler (drawn into an 1100-pixel bitmap that covers only the window,
// since the timeline can be tens of thousands of pixels wide), the black
// margins, the green start and end lines, the red time cursor with its
// marker and the key diamonds of the selected layer.
//
// Owns its ruler bitmap (reused between paints). Thread: the thread that
// paints (the interface thread for the widget; any thread for a QImage).
#include "watermark/job/timeline_model.h"

#include <QImage>
#include <QPainter>

class TTimelinePainter {
public:
    static constexpr int RulerWidth = 1100;

    // Paints into p, whose x = 0 is the timeline's x = 0 (the widget's
    // coordinates); height: the timeline's height.
    void Paint(QPainter& p, const TTimelineModel& model, int height);

private:
    void DrawRuler(int scrollPos, int height);
    QImage ruler_;
    int rulerFirst_ = -1;  // the first label the ruler holds (−1 none)
    int rulerHeight_ = 0;
};
