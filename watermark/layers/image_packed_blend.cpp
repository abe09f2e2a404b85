#include "watermark/layers/image_packed_blend.h"

#include <algorithm>
#include <cstdint>

namespace {

#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("O3")))
#endif
void BlendRow(uint8_t* __restrict d, const uint8_t* __restrict s, const uint8_t* __restrict m, int bytes,
              int opacity)
{
    const int lift = opacity - 255;
    for (int i = 0; i < bytes; ++i) {
        int a = m[i] + lift;
        a = a < 0 ? 0 : a;
        d[i] = uint8_t(d[i] + ((a * (int(s[i]) - int(d[i]))) >> 8));
    }
}

} // namespace

TPackedPicture PackPicture(const QImage& colour, const QImage& greyMask)
{
    TPackedPicture p;
    if (colour.isNull() || greyMask.size() != colour.size())
        return p;
    const QImage c = colour.format() == QImage::Format_BGR888 ? colour
                                                               : colour.convertToFormat(QImage::Format_BGR888);
    const QImage g = greyMask.format() == QImage::Format_Grayscale8
                         ? greyMask
                         : greyMask.convertToFormat(QImage::Format_Grayscale8);
    const int w = c.width(), h = c.height();
    p.Colour = QImage(w, h, QImage::Format_RGB32);
    p.Alpha = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = c.constScanLine(y);
        const uint8_t* m = g.constScanLine(y);
        uint8_t* pc = p.Colour.scanLine(y);
        uint8_t* pa = p.Alpha.scanLine(y);
        for (int x = 0; x < w; ++x) {
            pc[4 * x] = s[3 * x];
            pc[4 * x + 1] = s[3 * x + 1];
            pc[4 * x + 2] = s[3 * x + 2];
            pc[4 * x + 3] = 0xFF;
            pa[4 * x] = pa[4 * x + 1] = pa[4 * x + 2] = m[x];
            pa[4 * x + 3] = 0;
        }
    }
    return p;
}

bool PackedBlendSupports(const QImage& frame)
{
    return frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32;
}

void PackedBlend(QImage& frame, int x, int y, const TPackedPicture& picture, const QRect& source,
                 int opacity)
{
    if (picture.isNull() || !PackedBlendSupports(frame) || opacity <= 0)
        return;
    const QRect src = source.intersected(picture.Colour.rect());
    // Frame rectangle the source part lands on, clipped to the frame.
    const QRect dst = QRect(x, y, src.width(), src.height()).intersected(frame.rect());
    if (dst.isEmpty())
        return;
    const int sx = src.left() + (dst.left() - x), sy = src.top() + (dst.top() - y);
    const int bytes = dst.width() * 4;
    const int o = std::min(opacity, 255);
    for (int r = 0; r < dst.height(); ++r) {
        uint8_t* d = frame.scanLine(dst.top() + r) + dst.left() * 4;
        const uint8_t* s = picture.Colour.constScanLine(sy + r) + sx * 4;
        const uint8_t* m = picture.Alpha.constScanLine(sy + r) + sx * 4;
        BlendRow(d, s, m, bytes, o);
    }
}
