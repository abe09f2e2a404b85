#pragma once
// TTimeLine: the timeline widget of a layer editor (`TimeLine`, 80 pixels
// high and as wide as the timeline in the current scale), shown inside the
// scrolling box `ScrollBox1`. It paints through TTimelinePainter and passes
// the mouse to the timeline model, taking the pointer shape from it (split
// over the cursor marker, hand over a key mark).
//
// Owns its painter; the model is the editor model's. Thread: interface thread.
#include "watermark/job/timeline_model.h"
#include "watermark/job/timeline_painter.h"

#include <QWidget>

class TTimeLine : public QWidget {
    Q_OBJECT
public:
    TTimeLine(TTimelineModel& model, QWidget* parent = nullptr);

    // Takes the width of the current scale and repaints.
    void Refresh();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ShowCursorShape();

    TTimelineModel& model_;
    TTimelinePainter painter_;
};
