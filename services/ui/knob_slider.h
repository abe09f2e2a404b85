#pragma once
// A horizontal knob slider. Its coordinate system is a pixel range (the
// knob's leftmost and rightmost x), so the values callers map from the knob's
// position stay exactly those of the original pixel layout. Dragging the knob
// moves it by the pointer's movement (pressing it does not move it); clicking
// the track beside it brings it there. The position is reported as it changes.
//
// Thread: interface thread.
#include <QWidget>

class KnobSlider : public QWidget {
    Q_OBJECT
public:
    explicit KnobSlider(QWidget* parent = nullptr);

    // Pixel range of the knob's position (inclusive).
    void setRange(int minX, int maxX);
    int minimum() const { return min_; }
    int maximum() const { return max_; }

    int position() const { return pos_; }
    // Moves the knob without reporting it (code filling controls).
    void setPosition(int x);

    bool isDragging() const { return dragging_; }
    QSize sizeHint() const override;

signals:
    // The user moved the knob.
    void positionChanged(int position);
    // Every pointer move of a drag, also one that leaves the knob where it
    // is (at the end of its range): the editors recompute their value from
    // the knob on each move.
    void dragged(int position);
    void released(int position);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void MoveTo(int widgetX);
    int KnobCentre() const;

    int min_ = 0;
    int max_ = 100;
    int pos_ = 0;
    bool dragging_ = false;
    int grab_ = 0;  // pointer x − knob centre when the knob itself was pressed
    static constexpr int kKnob = 12;
};
