#pragma once
// CropView: one view of the crop dialog: a picture drawn with
// nearest-neighbour scaling into a rectangle of the view (or fitted and
// centred when none is given), black around it, and optionally the
// selection frame, which the user moves by dragging inside it and resizes
// by dragging its edges or corners.
//
// Owned by its dialog. Thread: interface thread.
#include <QImage>
#include <QRectF>
#include <QWidget>

class CropView : public QWidget {
    Q_OBJECT
public:
    explicit CropView(bool withFrame, QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    // Where the picture is drawn; empty: fitted and centred.
    void SetPictureRect(const QRect& rect);
    void SetFrame(const QRectF& frame);
    QRectF Frame() const { return frame_; }
    // Whether what lies outside the frame is shaded (on by default: the crop
    // cuts it away; the effect dialog only marks its region).
    void SetShadeOutside(bool shade) { shadeOutside_ = shade; }

signals:
    // The user moved or resized the frame (view coordinates).
    void frameChanged(const QRectF& frame);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    // Which edges a press at pos grabs: bits 1 left, 2 right, 4 top,
    // 8 bottom; 15 moves the whole frame; 0 misses it.
    int GrabAt(const QPointF& pos) const;

    bool withFrame_;
    bool shadeOutside_ = true;
    QImage picture_;
    QRect pictureRect_;
    QRectF frame_;
    int grab_ = 0;
    QPointF pressPos_;
    QRectF pressFrame_;
};
