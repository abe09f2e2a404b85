/*
 * Stretches an overlay to a fixed size and multiplies it into picture rows in place. The
 * constructor brings the overlay to three bytes per pixel and works out one tap per target column
 * and row. Rows then scales the needed source rows across, blends two of them downwards by the
 * row's tap, and combines the result with the picture.
 */
#include "effects/overlay_combine.h"

#include <algorithm>
#include <cstdint>

TOverlayCombine::TOverlayCombine(const QImage& overlay, int width, int height, EffectProgram program)
    : width_(std::max(width, 0)), program_(program)
{
    // src_ stays null here, which makes Rows return at once.
    if (overlay.isNull() || width <= 0 || height <= 0)
        return;
    src_ = overlay.format() == QImage::Format_BGR888 ? overlay : overlay.convertToFormat(QImage::Format_BGR888);
    xs_ = Taps(width, src_.width());
    ys_ = Taps(height, src_.height());
}

std::vector<TOverlayCombine::Tap> TOverlayCombine::Taps(int dst, int src)
{
    // Pixel centres are mapped onto pixel centres.
    std::vector<Tap> taps(dst);
    // Widening 2 pixels to 4, x = 1 gives 49152 - 32768 = 16384, so index 0 with weight 64; x = 0
    // gives -16384, which is clamped to the first pixel.
    for (int x = 0; x < dst; ++x) {
        // ((x + 0.5) × src / dst - 0.5) in 16.16 fixed point.
        int64_t f = ((2 * int64_t(x) + 1) * src * 65536) / (2 * int64_t(dst)) - 32768;
        f = std::max<int64_t>(f, 0);
        int i0 = static_cast<int>(f >> 16);
        int w1 = static_cast<int>((f >> 8) & 255);
        // Beyond the last source centre both indices name the last pixel, so no read leaves the
        // row.
        if (i0 >= src - 1) {
            i0 = src - 1;
            w1 = 0;
        }
        taps[x] = {i0, std::min(i0 + 1, src - 1), w1};
    }
    return taps;
}

void TOverlayCombine::Rows(QImage& rows, int top) const
{
    if (src_.isNull() || rows.isNull() || rows.width() != width_ || rows.format() != QImage::Format_BGR888)
        return;
    const int w = width_;
    const size_t n = 3 * static_cast<size_t>(w);

    // Source rows scaled across, kept for the next destination row (rows
    // are visited top to bottom, so the source rows only move forward).
    std::vector<uint8_t> across[2] = {std::vector<uint8_t>(n), std::vector<uint8_t>(n)};
    int acrossRow[2] = {-1, -1};
    auto scaledRow = [&](int sy) -> const uint8_t* {
        for (int k = 0; k < 2; ++k)
            if (acrossRow[k] == sy)
                return across[k].data();
        // The row just fetched for i0 has the higher number when i1 is missing, so fetching i1
        // cannot overwrite it.
        const int k = acrossRow[0] < acrossRow[1] ? 0 : 1;  // drop the older row
        const uint8_t* s = src_.constScanLine(sy);
        uint8_t* d = across[k].data();
        for (int x = 0; x < w; ++x) {
            const Tap& t = xs_[x];
            const uint8_t* a = s + 3 * t.i0;
            const uint8_t* b = s + 3 * t.i1;
            for (int c = 0; c < 3; ++c)
                d[3 * x + c] = static_cast<uint8_t>((a[c] * (256 - t.w1) + b[c] * t.w1 + 128) >> 8);
        }
        acrossRow[k] = sy;
        return d;
    };

    std::vector<uint8_t> f(n);
    const int end = std::min(rows.height(), static_cast<int>(ys_.size()) - top);
    for (int r = 0; r < end; ++r) {
        const Tap& t = ys_[static_cast<size_t>(top + r)];
        const uint8_t* __restrict a = scaledRow(t.i0);
        const uint8_t* __restrict b = scaledRow(t.i1);
        uint8_t* __restrict fr = f.data();
        // The two weights add up to 256, so the rounded sum peaks at 255 × 256 + 128 = 65408 and
        // fits 16 bits.
        const uint16_t wa = static_cast<uint16_t>(256 - t.w1);
        const uint16_t wb = static_cast<uint16_t>(t.w1);
        for (size_t i = 0; i < n; ++i)
            fr[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb + 128) >> 8);
        uint8_t* __restrict s = rows.scanLine(r);
        if (program_ == EffectProgram::Tessaline) {
            for (size_t i = 0; i < n; ++i) {
                const uint16_t fv = fr[i];
                const uint16_t m = static_cast<uint16_t>(static_cast<uint16_t>(s[i] * fv) / 255);
                // For differences 0 to 255 the shifted term equals fv - m, so m is stored: s 100
                // and fv 200 give m 78, 31365 >> 8 = 122, and 200 - 122 = 78.
                s[i] = static_cast<uint8_t>(fv - static_cast<uint16_t>((255 * (fv - m) + 255) >> 8));
            }
        } else {
            // Dividing by 256 darkens slightly even under a white overlay: 255 × 255 gives 254.
            for (size_t i = 0; i < n; ++i)
                s[i] = static_cast<uint8_t>((s[i] * fr[i]) >> 8);
        }
    }
}
