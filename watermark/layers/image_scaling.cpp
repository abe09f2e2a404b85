#include "watermark/layers/image_scaling.h"

#include "services/rounding.h"
#include "services/worker_pool.h"

#include <algorithm>
#include <vector>

namespace {

double SideFactor(int pct)
{
    const double f = pct / 100.0;
    return pct > 100 ? f * f : f;
}

// Source index and weight (0 ... 256 towards the next index) for each
// destination coordinate, centres aligned, edges clamped.
struct Taps {
    std::vector<int> index;
    std::vector<int> weight;
};

Taps MakeTaps(int srcLen, int dstLen)
{
    Taps t;
    t.index.resize(dstLen);
    t.weight.resize(dstLen);
    const double scale = double(srcLen) / dstLen;
    for (int i = 0; i < dstLen; ++i) {
        double s = (i + 0.5) * scale - 0.5;
        s = std::clamp(s, 0.0, double(srcLen - 1));
        int i0 = std::min(int(s), srcLen - 1);
        int w = int((s - i0) * 256.0 + 0.5);
        if (i0 >= srcLen - 1) {
            i0 = srcLen - 1;
            w = 0;
        }
        if (w >= 256) { // rounding reached the next pixel
            ++i0;
            w = 0;
        }
        t.index[i] = i0;
        t.weight[i] = w;
    }
    return t;
}

// The vertical step: a row between two horizontally resized rows (16-bit
// sums of 8-bit weights). Plain loops the compiler vectorises.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("O3")))
#endif
void MixRows(uint8_t* __restrict d, const uint16_t* __restrict r0, const uint16_t* __restrict r1, int n, int f)
{
    if (f == 0) {
        for (int i = 0; i < n; ++i)
            d[i] = uint8_t((r0[i] + 128) >> 8);
        return;
    }
    for (int i = 0; i < n; ++i)
        d[i] = uint8_t((uint32_t(r0[i]) * uint32_t(256 - f) + uint32_t(r1[i]) * uint32_t(f) + 32768) >> 16);
}

} // namespace

QSize ScaledPictureSize(int pw, int ph, int frameWidth, bool autoSize, double relWidth,
                        int widthPct, int heightPct)
{
    double w = pw, h = ph;
    if (autoSize) {
        w = RoundHalfEven(std::clamp(frameWidth * relWidth, 0.0, MaxScaledSide));
        // The picture's own aspect; an empty picture keeps its height.
        if (pw > 0 && ph > 0)
            h = w / (double(pw) / ph);
    } else if (!(widthPct == 100 && heightPct == 100)) {
        w = SideFactor(widthPct) * pw;
        h = SideFactor(heightPct) * ph;
    }
    // Kept within whole numbers a picture can have; a side of 0 becomes 1.
    const int wi = int(RoundHalfEven(std::clamp(w, 0.0, MaxScaledSide)));
    const int hi = int(RoundHalfEven(std::clamp(h, 0.0, MaxScaledSide)));
    return QSize(std::max(1, wi), std::max(1, hi));
}

QImage BilinearResize(const QImage& input, int w, int h)
{
    const bool grey = input.format() == QImage::Format_Grayscale8;
    const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_BGR888;
    const QImage src = input.format() == format ? input : input.convertToFormat(format);
    const int ch = grey ? 1 : 3;
    w = std::max(1, w);
    h = std::max(1, h);
    if (src.isNull())
        return QImage();
    if (src.width() == w && src.height() == h)
        return src;
    // Too large to hold (over 1 GiB): the caller draws nothing. Checked before
    // allocating, as an allocator may hand out such a block and fail later.
    constexpr int64_t kMaxBytes = int64_t(1) << 30;
    if (int64_t(w) * h * ch > kMaxBytes)
        return QImage();
    QImage dst(w, h, format);
    if (dst.isNull())
        return QImage();
    const Taps tx = MakeTaps(src.width(), w);
    const Taps ty = MakeTaps(src.height(), h);
    const int sh = src.height();
    uint8_t* const bits = dst.bits();
    const qsizetype stride = dst.bytesPerLine();
    // Bands of rows on the frame pool, each with its own row buffers: every
    // row is mixed from the same two source rows whichever band it is in.
    ForEachBand(h, 64, [&](int first, int end) {
        // Horizontal pass into a row buffer of 16-bit sums, then the vertical mix.
        std::vector<uint16_t> row0(size_t(w) * ch), row1(size_t(w) * ch);
        int cached0 = -1, cached1 = -1;
        auto horizontal = [&](int sy, std::vector<uint16_t>& out) {
            const uint8_t* s = src.constScanLine(sy);
            for (int x = 0; x < w; ++x) {
                const int i = tx.index[x] * ch, f = tx.weight[x];
                const uint8_t* a = s + i;
                const uint8_t* b = f ? a + ch : a;
                for (int c = 0; c < ch; ++c)
                    out[x * ch + c] = uint16_t(a[c] * (256 - f) + b[c] * f);
            }
        };
        for (int y = first; y < end; ++y) {
            const int sy = ty.index[y], f = ty.weight[y];
            const int sy1 = std::min(sy + 1, sh - 1);
            if (cached0 != sy) {
                if (cached1 == sy) {
                    std::swap(row0, row1);
                    std::swap(cached0, cached1);
                } else {
                    horizontal(sy, row0);
                    cached0 = sy;
                }
            }
            if (f && cached1 != sy1) {
                horizontal(sy1, row1);
                cached1 = sy1;
            }
            MixRows(bits + y * stride, row0.data(), row1.data(), w * ch, f);
        }
    });
    return dst;
}
