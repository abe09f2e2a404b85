#pragma once
// The masked blend of a colour picture S and a grey mask M onto a frame D at
// an opacity O, integer only, through a precomputed table:
//   a = M + O − 255 (0 when negative), per channel;
//   D += (a × (mode(S, D) − D)) >> 8   (arithmetic shift).
// A fully opaque pixel therefore reaches 255/256 of the way to the source.
//
// Formats: D is Format_RGB32 / ARGB32 / ARGB32_Premultiplied or
// Format_BGR888 (an unsupported D is left unchanged); S the same set; M the
// same set or a one-channel Format_Alpha8 / Format_Grayscale8 (its value
// then serves all three channels). S and M are read where both exist.
//
// The blend mode is a functor int(int s, int d) applied to each source
// channel before the blend (image layers' modes); the default keeps s.
//
// Variants: plain (S placed with its top-left at x, y), rotated bilinear
// (S turned about a pivot), and both over a tiled canvas that is described,
// not built: a canvas of CanvasW × CanvasH holding S from its top-left corner
// with periods PeriodX, PeriodY and black, transparent gaps.
//
// Pure functions; any thread (the caller owns the images).
#include <QImage>
#include <QPointF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// BlendTable[a][diff + 255] = (a × diff) >> 8, a 0 … 255, diff −255 … 255.
extern const std::array<std::array<int16_t, 511>, 256> BlendTable;

struct TNormalBlendMode {
    int operator()(int s, int) const { return s; }
};

// A canvas made of S repeated from its top-left corner.
struct TTiling {
    int PeriodX = 1;   // cell width + spacing
    int PeriodY = 1;
    int CanvasW = 0;
    int CanvasH = 0;
};

// Bytes per pixel of the formats the blend reads and writes; 0 otherwise.
int BlendBytesPerPixel(QImage::Format format);

namespace blend_detail {

template <int BPP>
constexpr int Ch(int c) { return BPP == 1 ? 0 : c; }

template <int DB, int SB, int MB, class Mode>
inline void BlendPixel(uchar* d, const uchar* s, const uchar* m, int o, const Mode& mode)
{
    const int top = std::max<int>(m[0], std::max<int>(m[Ch<MB>(1)], m[Ch<MB>(2)]));
    if (top + o <= 255)
        return; // no channel reaches a > 0
    for (int c = 0; c < 3; ++c) {
        const int a = std::max(0, m[Ch<MB>(c)] + o - 255); // row 0 of the table adds nothing
        const int dv = d[c];
        const int sv = mode(s[c], dv);
        d[c] = static_cast<uchar>(dv + BlendTable[a][sv - dv + 255]);
    }
}

// Source pixels are found through column and row maps: map[i] is the source
// column (row) of canvas column (row) i, or −1 for a gap (black, mask 0).
struct TSourceMaps {
    std::vector<int> X;
    std::vector<int> Y;
};

TSourceMaps PlainMaps(int w, int h);
TSourceMaps TiledMaps(int w, int h, const TTiling& tiling);

template <int DB, int SB, int MB, class Mode>
void MappedBlend(QImage& D, int x, int y, const QImage& S, const QImage& M, const TSourceMaps& maps,
                 int o, const Mode& mode)
{
    const int extW = static_cast<int>(maps.X.size());
    const int extH = static_cast<int>(maps.Y.size());
    const int x0 = std::max(0, -x), x1 = std::min(extW, D.width() - x);
    const int y0 = std::max(0, -y), y1 = std::min(extH, D.height() - y);
    if (x0 >= x1 || y0 >= y1)
        return;
    uchar* dBase = D.bits();
    const qsizetype dStride = D.bytesPerLine();
    for (int cy = y0; cy < y1; ++cy) {
        const int sy = maps.Y[cy];
        if (sy < 0)
            continue;
        uchar* d = dBase + (y + cy) * dStride + static_cast<qsizetype>(x + x0) * DB;
        const uchar* sRow = S.constScanLine(sy);
        const uchar* mRow = M.constScanLine(sy);
        for (int cx = x0; cx < x1; ++cx, d += DB) {
            const int sx = maps.X[cx];
            if (sx < 0)
                continue;
            BlendPixel<DB, SB, MB>(d, sRow + sx * SB, mRow + sx * MB, o, mode);
        }
    }
}

template <int DB, int SB, int MB, class Mode>
void PlainBlend(QImage& D, int x, int y, const QImage& S, const QImage& M, int o, const Mode& mode)
{
    const int w = std::min(S.width(), M.width());
    const int h = std::min(S.height(), M.height());
    const int x0 = std::max(0, -x), x1 = std::min(w, D.width() - x);
    const int y0 = std::max(0, -y), y1 = std::min(h, D.height() - y);
    if (x0 >= x1 || y0 >= y1)
        return;
    uchar* dBase = D.bits();
    const qsizetype dStride = D.bytesPerLine();
    for (int sy = y0; sy < y1; ++sy) {
        uchar* d = dBase + (y + sy) * dStride + static_cast<qsizetype>(x + x0) * DB;
        const uchar* s = S.constScanLine(sy) + x0 * SB;
        const uchar* m = M.constScanLine(sy) + x0 * MB;
        int sx = x0;
        while (sx < x1) {
            if constexpr (MB == 4) {
                // Runs of fully transparent mask pixels, two at a time.
                uint64_t pair;
                while (sx + 1 < x1 && (std::memcpy(&pair, m, 8), (pair & 0x00FFFFFF00FFFFFFull) == 0)) {
                    sx += 2;
                    d += 2 * DB;
                    s += 2 * SB;
                    m += 8;
                }
                if (sx >= x1)
                    break;
            }
            BlendPixel<DB, SB, MB>(d, s, m, o, mode);
            ++sx;
            d += DB;
            s += SB;
            m += MB;
        }
    }
}

// The frame columns [first, last] of row Y whose source point may lie inside
// [0, extW − 1] × [0, extH − 1]; false when none.
bool RotatedSpan(double u0, double v0, double c, double s, int extW, int extH, int frameW, int& first,
                 int& last);

// Walks the frame pixels whose source point lies inside the (mapped) source
// turned counter-clockwise on screen by angleCcwDeg about srcPivot, which
// lands on destPivot, and hands each one its bilinear colour and mask
// samples: sink(X, Y, colour[3], mask[3]). Pixels where all four mask
// neighbours are 0 are skipped (they would change nothing).
template <int SB, int MB, class Sink>
void RotatedSample(const QImage& S, const QImage& M, const TSourceMaps& maps, double angleCcwDeg,
                   QPointF destPivot, QPointF srcPivot, int frameW, int frameH, Sink&& sink)
{
    const int extW = static_cast<int>(maps.X.size());
    const int extH = static_cast<int>(maps.Y.size());
    if (extW < 1 || extH < 1)
        return;
    const double rad = angleCcwDeg * M_PI / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    const int64_t du = std::llround(c * 65536.0), dv = std::llround(s * 65536.0);
    const int64_t uMax = static_cast<int64_t>(extW - 1) << 16;
    const int64_t vMax = static_cast<int64_t>(extH - 1) << 16;
    const int* mapX = maps.X.data();
    const int* mapY = maps.Y.data();
    static constexpr uchar zero[4] = {0, 0, 0, 0};
    const int rows = std::min(S.height(), M.height());
    std::vector<const uchar*> sRows(rows), mRows(rows);
    for (int r = 0; r < rows; ++r) {
        sRows[r] = S.constScanLine(r);
        mRows[r] = M.constScanLine(r);
    }

    for (int Y = 0; Y < frameH; ++Y) {
        // The inverse turn: the source point of frame pixel (X, Y).
        const double ey = Y - destPivot.y();
        const double ex0 = -destPivot.x();
        const double u0 = srcPivot.x() + ex0 * c - ey * s;
        const double v0 = srcPivot.y() + ex0 * s + ey * c;
        int first = 0, last = 0;
        if (!RotatedSpan(u0, v0, c, s, extW, extH, frameW, first, last))
            continue;
        int64_t u = std::llround((u0 + first * c) * 65536.0);
        int64_t v = std::llround((v0 + first * s) * 65536.0);
        for (int X = first; X <= last; ++X, u += du, v += dv) {
            if (u < 0 || v < 0 || u > uMax || v > vMax)
                continue;
            const int ix = static_cast<int>(u >> 16), iy = static_cast<int>(v >> 16);
            const int ix1 = std::min(ix + 1, extW - 1), iy1 = std::min(iy + 1, extH - 1);
            const int sx0 = mapX[ix], sx1 = mapX[ix1], sy0 = mapY[iy], sy1 = mapY[iy1];
            const uchar* m00 = (sx0 >= 0 && sy0 >= 0) ? mRows[sy0] + sx0 * MB : zero;
            const uchar* m01 = (sx1 >= 0 && sy0 >= 0) ? mRows[sy0] + sx1 * MB : zero;
            const uchar* m10 = (sx0 >= 0 && sy1 >= 0) ? mRows[sy1] + sx0 * MB : zero;
            const uchar* m11 = (sx1 >= 0 && sy1 >= 0) ? mRows[sy1] + sx1 * MB : zero;
            if ((m00[0] | m01[0] | m10[0] | m11[0] | m00[Ch<MB>(1)] | m01[Ch<MB>(1)] | m10[Ch<MB>(1)] |
                 m11[Ch<MB>(1)] | m00[Ch<MB>(2)] | m01[Ch<MB>(2)] | m10[Ch<MB>(2)] | m11[Ch<MB>(2)]) == 0)
                continue; // fully transparent here: the common case in tile gaps
            const int fx = static_cast<int>((u >> 8) & 0xFF), fy = static_cast<int>((v >> 8) & 0xFF);
            const int w00 = (256 - fx) * (256 - fy), w01 = fx * (256 - fy);
            const int w10 = (256 - fx) * fy, w11 = fx * fy;
            const uchar* s00 = (m00 != zero) ? sRows[sy0] + sx0 * SB : zero;
            const uchar* s01 = (m01 != zero) ? sRows[sy0] + sx1 * SB : zero;
            const uchar* s10 = (m10 != zero) ? sRows[sy1] + sx0 * SB : zero;
            const uchar* s11 = (m11 != zero) ? sRows[sy1] + sx1 * SB : zero;
            uchar sm[4] = {0, 0, 0, 0}, ss[4] = {0, 0, 0, 0};
            for (int ch = 0; ch < 3; ++ch) {
                const int mc = Ch<MB>(ch);
                sm[ch] = static_cast<uchar>(
                    (m00[mc] * w00 + m01[mc] * w01 + m10[mc] * w10 + m11[mc] * w11 + 32768) >> 16);
                ss[ch] = static_cast<uchar>(
                    (s00[ch] * w00 + s01[ch] * w01 + s10[ch] * w10 + s11[ch] * w11 + 32768) >> 16);
            }
            sink(X, Y, ss, sm);
        }
    }
}

template <int DB, int SB, int MB, class Mode>
void RotatedBlend(QImage& D, const QImage& S, const QImage& M, const TSourceMaps& maps, int o,
                  double angleCcwDeg, QPointF destPivot, QPointF srcPivot, const Mode& mode)
{
    uchar* dBase = D.bits();
    const qsizetype dStride = D.bytesPerLine();
    RotatedSample<SB, MB>(S, M, maps, angleCcwDeg, destPivot, srcPivot, D.width(), D.height(),
                          [&](int X, int Y, const uchar* ss, const uchar* sm) {
                              BlendPixel<DB, 4, 4>(dBase + Y * dStride + static_cast<qsizetype>(X) * DB, ss, sm,
                                                   o, mode);
                          });
}

// Calls f.template operator()<DB, SB, MB>() for the images' pixel sizes;
// false when one of the formats is not supported.
template <class F>
bool DispatchFormats(const QImage& D, const QImage& S, const QImage& M, F&& f)
{
    const int db = BlendBytesPerPixel(D.format());
    const int sb = BlendBytesPerPixel(S.format());
    const int mb = BlendBytesPerPixel(M.format());
    if ((db != 3 && db != 4) || (sb != 3 && sb != 4) || mb == 0)
        return false;
#define TOOLSET_BLEND_CASE(DBV, SBV, MBV) \
    if (db == DBV && sb == SBV && mb == MBV) { f.template operator()<DBV, SBV, MBV>(); return true; }
    TOOLSET_BLEND_CASE(4, 4, 1) TOOLSET_BLEND_CASE(4, 4, 3) TOOLSET_BLEND_CASE(4, 4, 4)
    TOOLSET_BLEND_CASE(4, 3, 1) TOOLSET_BLEND_CASE(4, 3, 3) TOOLSET_BLEND_CASE(4, 3, 4)
    TOOLSET_BLEND_CASE(3, 4, 1) TOOLSET_BLEND_CASE(3, 4, 3) TOOLSET_BLEND_CASE(3, 4, 4)
    TOOLSET_BLEND_CASE(3, 3, 1) TOOLSET_BLEND_CASE(3, 3, 3) TOOLSET_BLEND_CASE(3, 3, 4)
#undef TOOLSET_BLEND_CASE
    return false;
}

} // namespace blend_detail

// S with its top-left corner at (x, y); pixels outside D are skipped
// (negative x and y allowed).
template <class Mode = TNormalBlendMode>
void MaskedBlend(QImage& D, int x, int y, const QImage& S, const QImage& M, int opacity,
                 const Mode& mode = Mode())
{
    blend_detail::DispatchFormats(D, S, M, [&]<int DB, int SB, int MB>() {
        blend_detail::PlainBlend<DB, SB, MB>(D, x, y, S, M, opacity, mode);
    });
}

// S shown turned counter-clockwise on screen by angleCcwDeg about srcPivot
// (source pixels), which lands on destPivot (frame pixels). Every frame
// pixel is mapped back by the inverse turn; colour and mask are sampled
// bilinearly from the four neighbours; pixels mapping outside S stay as
// they are.
template <class Mode = TNormalBlendMode>
void RotatedMaskedBlend(QImage& D, const QImage& S, const QImage& M, int opacity, double angleCcwDeg,
                        QPointF destPivot, QPointF srcPivot, const Mode& mode = Mode())
{
    const auto maps = blend_detail::PlainMaps(std::min(S.width(), M.width()), std::min(S.height(), M.height()));
    blend_detail::DispatchFormats(D, S, M, [&]<int DB, int SB, int MB>() {
        blend_detail::RotatedBlend<DB, SB, MB>(D, S, M, maps, opacity, angleCcwDeg, destPivot, srcPivot, mode);
    });
}

// The tiled canvas with its top-left corner at (x, y).
template <class Mode = TNormalBlendMode>
void TiledMaskedBlend(QImage& D, int x, int y, const QImage& S, const QImage& M, const TTiling& tiling,
                      int opacity, const Mode& mode = Mode())
{
    const auto maps = blend_detail::TiledMaps(std::min(S.width(), M.width()), std::min(S.height(), M.height()), tiling);
    blend_detail::DispatchFormats(D, S, M, [&]<int DB, int SB, int MB>() {
        blend_detail::MappedBlend<DB, SB, MB>(D, x, y, S, M, maps, opacity, mode);
    });
}

// A blend prepared once: the colour and mask samples of the frame pixels
// where the mask is not zero, in runs along the rows. PreparedMaskedBlend
// then gives exactly what the blend it was prepared from gives, for any
// frame of that size and any opacity, touching only those pixels; a still
// tile pattern is sampled once and blended every frame.
struct TPreparedBlend {
    struct TRun {
        int Y = 0;
        int X = 0;
        int Length = 0;
        int Offset = 0; // into Colors and Masks
    };
    QSize FrameSize;
    std::vector<TRun> Runs;
    std::vector<uint32_t> Colors; // blue, green, red bytes, then 0
    std::vector<uint32_t> Masks;
};

// Prepares TiledRotatedMaskedBlend(D, S, M, tiling, O, angleCcwDeg,
// destPivot, canvasPivot) for frames of frameSize.
void TiledRotatedPrepare(const QImage& S, const QImage& M, const TTiling& tiling, double angleCcwDeg,
                         QPointF destPivot, QPointF canvasPivot, QSize frameSize, TPreparedBlend& out);

// Applies a prepared blend at an opacity (nothing when D's size differs).
template <class Mode = TNormalBlendMode>
void PreparedMaskedBlend(QImage& D, const TPreparedBlend& prepared, int opacity, const Mode& mode = Mode())
{
    if (D.size() != prepared.FrameSize)
        return;
    const int db = BlendBytesPerPixel(D.format());
    if (db != 3 && db != 4)
        return;
    uchar* base = D.bits();
    const qsizetype stride = D.bytesPerLine();
    for (const TPreparedBlend::TRun& run : prepared.Runs) {
        uchar* d = base + run.Y * stride + static_cast<qsizetype>(run.X) * db;
        const uchar* s = reinterpret_cast<const uchar*>(prepared.Colors.data() + run.Offset);
        const uchar* m = reinterpret_cast<const uchar*>(prepared.Masks.data() + run.Offset);
        if (db == 4) {
            for (int i = 0; i < run.Length; ++i, d += 4, s += 4, m += 4) {
                if (m[0] == m[1] && m[1] == m[2]) {
                    // A grey mask (the usual case): one table row for the pixel.
                    const int a = m[0] + opacity - 255;
                    if (a <= 0)
                        continue;
                    const int16_t* row = BlendTable[a].data() + 255;
                    const int d0 = d[0], d1 = d[1], d2 = d[2];
                    d[0] = static_cast<uchar>(d0 + row[mode(s[0], d0) - d0]);
                    d[1] = static_cast<uchar>(d1 + row[mode(s[1], d1) - d1]);
                    d[2] = static_cast<uchar>(d2 + row[mode(s[2], d2) - d2]);
                } else {
                    blend_detail::BlendPixel<4, 4, 4>(d, s, m, opacity, mode);
                }
            }
        } else {
            for (int i = 0; i < run.Length; ++i, d += 3, s += 4, m += 4)
                blend_detail::BlendPixel<3, 4, 4>(d, s, m, opacity, mode);
        }
    }
}

// The tiled canvas turned counter-clockwise on screen about canvasPivot
// (canvas pixels), which lands on destPivot.
template <class Mode = TNormalBlendMode>
void TiledRotatedMaskedBlend(QImage& D, const QImage& S, const QImage& M, const TTiling& tiling, int opacity,
                             double angleCcwDeg, QPointF destPivot, QPointF canvasPivot,
                             const Mode& mode = Mode())
{
    const auto maps = blend_detail::TiledMaps(std::min(S.width(), M.width()), std::min(S.height(), M.height()), tiling);
    blend_detail::DispatchFormats(D, S, M, [&]<int DB, int SB, int MB>() {
        blend_detail::RotatedBlend<DB, SB, MB>(D, S, M, maps, opacity, angleCcwDeg, destPivot, canvasPivot, mode);
    });
}
