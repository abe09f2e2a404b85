#include "effects/work_picture.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsFourByteBgrx(QImage::Format f)
{
    // Little-endian 32-bit pixels hold blue, green, red, alpha in memory.
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32
        || f == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

TWorkPicture::TWorkPicture(const QImage& picture, bool bottomUp)
{
    LoadFrom(picture, picture.rect(), bottomUp);
}

void TWorkPicture::Reset(int width, int height, bool bottomUp)
{
    bottomUp_ = bottomUp;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (img_.width() != width || img_.height() != height || img_.format() != QImage::Format_BGR888
        || img_.isDetached() == false)
        img_ = QImage(width, height, QImage::Format_BGR888);
}

void TWorkPicture::LoadFrom(const QImage& frame, const QRect& region, bool bottomUp)
{
    const QRect r = region & frame.rect();
    Reset(r.width(), r.height(), bottomUp);
    // A picture that could not be allocated stays empty: the steps and the
    // store then leave the frame as it came.
    if (r.isEmpty() || IsEmpty())
        return;
    const int w = r.width();
    const QImage::Format f = frame.format();
    if (IsFourByteBgrx(f)) {
        for (int y = 0; y < r.height(); ++y) {
            const uint8_t* s = frame.constScanLine(r.top() + y) + 4 * r.left();
            uint8_t* d = img_.scanLine(y);
            // Four bytes per pixel, the fourth overwritten by the next pixel;
            // the last pixel of a row takes three.
            for (int x = 0; x + 1 < w; ++x)
                std::memcpy(d + 3 * x, s + 4 * x, 4);
            std::memcpy(d + 3 * (w - 1), s + 4 * (w - 1), 3);
        }
    } else if (f == QImage::Format_BGR888) {
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(img_.scanLine(y), frame.constScanLine(r.top() + y) + 3 * r.left(), 3 * w);
    } else {
        const QImage c = frame.copy(r).convertToFormat(QImage::Format_BGR888);
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(img_.scanLine(y), c.constScanLine(y), 3 * w);
    }
}

void TWorkPicture::StoreTo(QImage& frame, QPoint at) const
{
    const QRect r = QRect(at, img_.size()) & frame.rect();
    if (r.isEmpty() || IsEmpty())
        return;
    const int sx = r.left() - at.x();
    const int sy = r.top() - at.y();
    const int w = r.width();
    const QImage::Format f = frame.format();
    if (IsFourByteBgrx(f)) {
        const bool opaque = f == QImage::Format_RGB32;
        for (int y = 0; y < r.height(); ++y) {
            const uint8_t* s = img_.constScanLine(sy + y) + 3 * sx;
            uint8_t* d = frame.scanLine(r.top() + y) + 4 * r.left();
            // Four-byte reads with the fourth byte replaced by the alpha
            // (opaque, or the frame's own); the last pixel reads three.
            for (int x = 0; x < w; ++x) {
                uint32_t v = 0;
                std::memcpy(&v, s + 3 * x, x + 1 < w ? 4 : 3);
                uint32_t alpha = 0xff000000u;
                if (!opaque)
                    alpha = static_cast<uint32_t>(d[4 * x + 3]) << 24;
                v = (v & 0x00ffffffu) | alpha;
                std::memcpy(d + 4 * x, &v, 4);
            }
        }
    } else if (f == QImage::Format_BGR888) {
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(frame.scanLine(r.top() + y) + 3 * r.left(), img_.constScanLine(sy + y) + 3 * sx,
                        3 * w);
    } else {
        // Rare formats: go through a 32-bit copy of the whole frame.
        QImage wide = frame.convertToFormat(QImage::Format_ARGB32);
        StoreTo(wide, at);
        frame = wide.convertToFormat(f);
    }
}
