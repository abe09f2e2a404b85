#pragma once
// TSourceListView (`PaintBox1`): the source list's view. 81-pixel rows
// scrolled by pixels, the scroll box (`ScrollBar1`) shown only when the rows
// do not fit; a press on a row asks for it to become current, the pointer
// becomes a hand over a row's "More..." link and a release there asks for
// the file information; the wheel scrolls 30 pixels a notch.
//
// Thread: interface thread.
#include <QListView>

class TSourceListView : public QListView {
    Q_OBJECT
public:
    explicit TSourceListView(QWidget* parent = nullptr);
    // Scrolls by `pixels` (negative: up) and repaints.
    void ScrollBy(int pixels);
    // A wheel turn of `angleDelta` eighths of a degree (120 a notch; up is
    // positive): 30 pixels a notch. Fine wheels and touchpads send parts of
    // a notch, which add up until a notch is reached.
    void Wheel(int angleDelta);
    // The row and the point in it (x, y below the row's top) under a
    // viewport point; row −1 when none.
    int RowAt(const QPoint& viewportPos, QPoint* inRow = nullptr) const;

signals:
    void rowPressed(int row);
    void moreClicked(int row);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool OverLink(const QPoint& viewportPos) const;

    int wheelRest_ = 0; // eighths of a degree not scrolled yet
};
