#pragma once
// TLibraryStrip: the library browser's strip of thumbnails (`paintbox1`):
// 87 pixels high, one 66 × 66 cell per picture 73 pixels apart, white, with
// the selection frame blended over the selected cell and the selected
// animation's current frame in its cell. The thumbnails are built in one
// step after a listing (Timer1, 30 ms), so the dialog shows at once.
//
// Owns its strip pictures; the library model is the dialog's. Thread:
// interface thread.
#include <QImage>
#include <QTimer>
#include <QWidget>

class TWatermarkLibrary;

class TLibraryStrip : public QWidget {
    Q_OBJECT
public:
    TLibraryStrip(TWatermarkLibrary& library, QWidget* parent = nullptr);

    // The listing changed: a white strip of the new width, thumbnails soon.
    void Relist();
    // Draws the thumbnails now (Timer1's step).
    void BuildThumbnails();
    // The selected animation's frame (null: the thumbnail again).
    void ShowAnimationFrame(const QImage& frame);
    // The strip as painted: thumbnails, animation frame, selection frame.
    QImage Composed() const;
    // The selection frame (SelFrame) and its mask (SelFrameMask).
    static const QImage& SelFrame();
    static const QImage& SelFrameMask();

signals:
    void chosen(); // a double click on a picture

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    TWatermarkLibrary& library_;
    QImage thumbs_;     // ThumbStrip
    QImage animFrame_;  // AnimFrame, 66 × 66
    QTimer timer1_;
};
