#pragma once
// TWorkPicture: the 24-bit working picture of the effect steps (bytes blue,
// green, red; QImage::Format_BGR888). Rows are addressed by storage index:
// tessaline stores the top row first, quorvane the bottom row first. The
// pixels always sit in the image in picture order (top row first); Row() maps
// a storage index onto the image row, so no data is ever flipped.
//
// Owner: whoever runs the pass (the effect context keeps one per program and
// reuses it across frames). Thread: one thread at a time.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstddef>
#include <cstdint>

class TWorkPicture {
public:
    TWorkPicture() = default;
    TWorkPicture(int width, int height, bool bottomUp) { Reset(width, height, bottomUp); }
    // Wraps a copy of a picture (converted to 24 bits when needed).
    TWorkPicture(const QImage& picture, bool bottomUp);

    // Gives the picture a size and a storage order; the pixel memory is kept
    // (with undefined content) when the size does not change.
    void Reset(int width, int height, bool bottomUp);

    int Width() const { return img_.width(); }
    int Height() const { return img_.height(); }
    bool BottomUp() const { return bottomUp_; }
    bool IsEmpty() const { return img_.isNull() || img_.width() <= 0 || img_.height() <= 0; }

    // Storage row s (0 … Height-1) and the distance from one storage row to
    // the next in bytes (negative for bottom-up storage).
    uint8_t* Row(int s)
    {
        return img_.bits() + ImageRow(s) * img_.bytesPerLine();
    }
    const uint8_t* Row(int s) const
    {
        return img_.constBits() + ImageRow(s) * img_.bytesPerLine();
    }
    ptrdiff_t Step() const { return bottomUp_ ? -img_.bytesPerLine() : img_.bytesPerLine(); }
    int ImageRow(int s) const { return bottomUp_ ? img_.height() - 1 - s : s; }

    // The picture in picture order. Writers must not keep copies of it while
    // they write, or the pixels detach from this picture.
    QImage& Image() { return img_; }
    const QImage& Image() const { return img_; }

    // Loads the rectangle region of a frame (clipped by the caller to the
    // frame) into this picture, reshaped to the region's size.
    void LoadFrom(const QImage& frame, const QRect& region, bool bottomUp);
    // Writes this picture onto the frame with its top-left pixel at `at`; the
    // part outside the frame is left out. 32-bit frames get an opaque alpha
    // byte; 24-bit frames are written as they are.
    void StoreTo(QImage& frame, QPoint at) const;

    // The pixel memory, taken on the owner's thread, for views made on
    // other threads: a view over storage rows first … first+count-1 shares
    // this picture's pixels (nothing is copied) and stays valid while the
    // picture keeps its size. Each thread works through its own views, and
    // never two on the same rows at once.
    struct Pixels {
        uint8_t* bits = nullptr;
        int width = 0;
        int height = 0;
        qsizetype bytesPerLine = 0;
        bool bottomUp = false;
    };
    Pixels SharePixels();
    static TWorkPicture View(const Pixels& pixels, int first, int count);

private:
    QImage img_;
    bool bottomUp_ = false;
};
