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
    if (r.isEmpty())
        return;
    const int w = r.width();
    const QImage::Format f = frame.format();
    if (IsFourByteBgrx(f)) {
        for (int y = 0; y < r.height(); ++y) {
            const uint8_t* s = frame.constScanLine(r.top() + y) + 4 * r.left();
            uint8_t* d = img_.scanLine(y);
            for (int x = 0; x < w; ++x, s += 4, d += 3) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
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
            for (int x = 0; x < w; ++x, s += 3, d += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                if (opaque)
                    d[3] = 0xff;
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
