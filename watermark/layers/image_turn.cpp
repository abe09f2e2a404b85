/*
 * Resamples a picture and its mask under a rotation. TurnedBounds maps the picture's corners
 * forward into the frame; SampleTurned goes the other way and turns each row of the area back into
 * a straight line through the picture. Interval cuts that line, in floating point, to the pixels
 * that land on or next to the picture, and those are then sampled in fixed point. The two
 * directions are inverses, so a sign changed in one must change in the other.
 */
#include "watermark/layers/image_turn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace {

// Fixed point with 16 fraction bits for the walk along a row.
constexpr int FracBits = 16;
constexpr int64_t One = int64_t(1) << FracBits;

// The X interval where lo < start + X * step < hi (open), intersected with
// [first, last]; returns false when empty.
bool Interval(double start, double step, double lo, double hi, int& first, int& last)
{
    // The row runs parallel to this side, so start decides for the entire row; dividing by such a
    // step would give huge or undefined bounds.
    if (std::abs(step) < 1e-12) {
        if (!(start > lo && start < hi))
            return false;
        return first <= last;
    }
    double a = (lo - start) / step, b = (hi - start) / step;
    // A negative step meets hi before lo.
    if (a > b)
        std::swap(a, b);
    // floor + 1 and ceil - 1 keep both ends open: start -3, step 0.5, lo -1, hi 4 give a = 4 and b
    // = 14, so X runs from 5 to 13.
    first = std::max(first, int(std::floor(a)) + 1);
    last = std::min(last, int(std::ceil(b)) - 1);
    return first <= last;
}

} // namespace

QRect TurnedBounds(int w, int h, const QPoint& pivot, const QPoint& anchor, double degrees)
{
    const double r = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    // The corners lie at -1 and w, the same limits SampleTurned passes to Interval: up to there
    // one neighbour is still inside the picture.
    const double xs[2] = {-1.0 - pivot.x(), double(w) - pivot.x()};
    const double ys[2] = {-1.0 - pivot.y(), double(h) - pivot.y()};
    for (double dx : xs)
        for (double dy : ys) {
            const double X = anchor.x() + dx * c + dy * s;
            // Frame y grows downwards, hence the minus: at 90 degrees a point right of the pivot
            // lands above the anchor.
            const double Y = anchor.y() - dx * s + dy * c;
            minX = std::min(minX, X);
            maxX = std::max(maxX, X);
            minY = std::min(minY, Y);
            maxY = std::max(maxY, Y);
        }
    // Both corner points belong to the QRect, so an unturned picture 4 wide spans -1 to 4, a width
    // of 6.
    return QRect(QPoint(int(std::floor(minX)), int(std::floor(minY))),
                 QPoint(int(std::ceil(maxX)), int(std::ceil(maxY))));
}

void SampleTurned(const QImage& picture, const QImage& mask, const QPoint& pivot,
                  const QPoint& anchor, double degrees, const QRect& area, QImage& outPicture,
                  QImage& outMask)
{
    const int aw = std::max(0, area.width()), ah = std::max(0, area.height());
    if (outPicture.size() != QSize(aw, ah) || outPicture.format() != QImage::Format_BGR888)
        outPicture = QImage(aw, ah, QImage::Format_BGR888);
    if (outMask.size() != QSize(aw, ah) || outMask.format() != QImage::Format_BGR888)
        outMask = QImage(aw, ah, QImage::Format_BGR888);
    if (aw == 0 || ah == 0)
        return;
    const int w = picture.width(), h = picture.height();
    const double r = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    const uint8_t* src = picture.constBits();
    const uint8_t* msk = mask.constBits();
    const qsizetype sbpl = picture.bytesPerLine(), mbpl = mask.bytesPerLine();

    for (int j = 0; j < ah; ++j) {
        uint8_t* op = outPicture.scanLine(j);
        uint8_t* om = outMask.scanLine(j);
        // Only the mask is cleared. Colour that the walk below doesn't reach keeps whatever the
        // buffer held, so it has no meaning where the mask is 0.
        std::memset(om, 0, size_t(aw) * 3);
        // Inverse turn: u = dx c - dy s, v = dx s + dy c, picture coordinates
        // of frame pixel (area.left() + i, area.top() + j).
        const double dy = area.top() + j - anchor.y();
        const double dx0 = area.left() - anchor.x();
        const double u0 = dx0 * c - dy * s + pivot.x();
        const double v0 = dx0 * s + dy * c + pivot.y();
        int first = 0, last = aw - 1;
        // The second call narrows the range left by the first, so both must work on the same first
        // and last.
        if (!Interval(u0, c, -1.0, double(w), first, last) ||
            !Interval(v0, s, -1.0, double(h), first, last))
            continue;
        // Each row starts from a freshly computed position, so the rounding of du and dv adds up
        // only along one row: at most about 0.03 pixel after 4000 steps.
        int64_t u = std::llround((u0 + first * c) * One);
        int64_t v = std::llround((v0 + first * s) * One);
        const int64_t du = std::llround(c * One), dv = std::llround(s * One);
        for (int i = first; i <= last; ++i, u += du, v += dv) {
            // The shift floors negative values too: u = -0.25 gives ui = -1 and fu = 192, so
            // column 0 gets three quarters of the weight.
            const int64_t ui = u >> FracBits, vi = v >> FracBits; // floor
            if (ui < -1 || ui >= w || vi < -1 || vi >= h)
                continue; // rounding at the interval ends
            const int fu = int((u & (One - 1)) >> 8), fv = int((v & (One - 1)) >> 8);
            // The clamps keep the four reads inside the picture when ui is -1 or w - 1, and
            // likewise for rows.
            const int x0 = int(std::max<int64_t>(ui, 0)), x1 = int(std::min<int64_t>(ui + 1, w - 1));
            const int y0 = int(std::max<int64_t>(vi, 0)), y1 = int(std::min<int64_t>(vi + 1, h - 1));
            // Weights of the four neighbours (sum 65536); outside ones are
            // transparent in the mask, clamped to the edge in colour.
            const int w00 = (256 - fu) * (256 - fv), w10 = fu * (256 - fv);
            const int w01 = (256 - fu) * fv, w11 = fu * fv;
            const bool in0x = ui >= 0, in1x = ui + 1 < w, in0y = vi >= 0, in1y = vi + 1 < h;
            const uint8_t* p00 = src + y0 * sbpl + x0 * 3;
            const uint8_t* p10 = src + y0 * sbpl + x1 * 3;
            const uint8_t* p01 = src + y1 * sbpl + x0 * 3;
            const uint8_t* p11 = src + y1 * sbpl + x1 * 3;
            for (int k = 0; k < 3; ++k)
                op[i * 3 + k] = uint8_t((p00[k] * w00 + p10[k] * w10 + p01[k] * w01 + p11[k] * w11 + 32768) >> 16);
            // Only the first byte of a mask pixel is read, so the mask counts as grey; the result
            // goes to all three channels.
            const int m00 = (in0x && in0y) ? msk[y0 * mbpl + x0 * 3] : 0;
            const int m10 = (in1x && in0y) ? msk[y0 * mbpl + x1 * 3] : 0;
            const int m01 = (in0x && in1y) ? msk[y1 * mbpl + x0 * 3] : 0;
            const int m11 = (in1x && in1y) ? msk[y1 * mbpl + x1 * 3] : 0;
            // Half a pixel outside the left edge (ui = -1, fu = 128, fv = 0), a mask of 255 gives
            // (255 * 32768 + 32768) >> 16 = 128.
            const uint8_t m = uint8_t((m00 * w00 + m10 * w10 + m01 * w01 + m11 * w11 + 32768) >> 16);
            om[i * 3] = om[i * 3 + 1] = om[i * 3 + 2] = m;
        }
    }
}
