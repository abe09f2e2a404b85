#include "watermark/layers/image_packed_blend.h"

#include "services/worker_pool.h"
#include "watermark/layers/masked_blend.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <numbers>

// Packed pixels are handled as 32-bit words with blue in the low byte.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "packed pictures assume little-endian words");

namespace {

// One row of packed pixels over n frame pixels.
void BlendRow(uint32_t* d, const uint32_t* s, int n, int opacity)
{
    const int lift = opacity - 255;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i lift16 = _mm_set1_epi16(short(lift));
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i maskBytes = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, maskBytes), zero)) == 0xFFFF)
            continue; // four clear pixels
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i halves[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i sv = h ? _mm_unpackhi_epi8(src, zero) : _mm_unpacklo_epi8(src, zero);
            const __m128i dv = h ? _mm_unpackhi_epi8(dst, zero) : _mm_unpacklo_epi8(dst, zero);
            // The mask lane of each pixel spread over its colour lanes.
            const __m128i m = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sv, 0xFF), 0xFF);
            const __m128i a = _mm_and_si128(_mm_max_epi16(_mm_add_epi16(m, lift16), zero), colourLanes);
            // (a (s - d)) >> 8 as the high half of (128 a) (2 (s - d)).
            const __m128i step = _mm_mulhi_epi16(_mm_slli_epi16(a, 7), _mm_slli_epi16(_mm_sub_epi16(sv, dv), 1));
            halves[h] = _mm_add_epi16(dv, step);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(halves[0], halves[1]));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t sp = s[i];
        const int a = int(sp >> 24) + lift;
        if (a <= 0)
            continue;
        auto* db = reinterpret_cast<uint8_t*>(d + i);
        for (int k = 0; k < 3; ++k) {
            const int sv = int((sp >> (8 * k)) & 0xFF), dv = db[k];
            db[k] = uint8_t(dv + ((a * (sv - dv)) >> 8));
        }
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
    p.Combined = QImage(w, h, QImage::Format_ARGB32);
    if (p.Combined.isNull())
        return p;
    uint8_t* const bits = p.Combined.bits();
    const qsizetype stride = p.Combined.bytesPerLine();
    ForEachBand(h, 64, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const uint8_t* s = c.constScanLine(y);
            const uint8_t* m = g.constScanLine(y);
            auto* pm = reinterpret_cast<uint32_t*>(bits + y * stride);
            for (int x = 0; x < w; ++x)
                pm[x] = uint32_t(m[x]) << 24 | uint32_t(s[3 * x + 2]) << 16 | uint32_t(s[3 * x + 1]) << 8 | s[3 * x];
        }
    });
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
    const QRect src = source.intersected(picture.Combined.rect());
    // Frame rectangle the source part lands on, clipped to the frame.
    const QRect dst = QRect(x, y, src.width(), src.height()).intersected(frame.rect());
    if (dst.isEmpty())
        return;
    const int sx = src.left() + (dst.left() - x), sy = src.top() + (dst.top() - y);
    const int o = std::min(opacity, 255);
    for (int r = 0; r < dst.height(); ++r) {
        auto* d = reinterpret_cast<uint32_t*>(frame.scanLine(dst.top() + r)) + dst.left();
        const auto* s = reinterpret_cast<const uint32_t*>(picture.Combined.constScanLine(sy + r)) + sx;
        BlendRow(d, s, dst.width(), o);
    }
}

TPackedCanvas TPackedCanvas::Plain(int w, int h)
{
    TPackedCanvas c;
    c.Identity = true;
    c.X.resize(std::max(0, w));
    c.Y.resize(std::max(0, h));
    for (int i = 0; i < w; ++i)
        c.X[i] = i;
    for (int i = 0; i < h; ++i)
        c.Y[i] = i;
    return c;
}

TPackedCanvas TPackedCanvas::Tiled(int w, int h, int periodX, int periodY, int canvasW, int canvasH)
{
    TPackedCanvas c;
    periodX = std::max(1, periodX);
    periodY = std::max(1, periodY);
    c.X.resize(std::max(0, canvasW));
    c.Y.resize(std::max(0, canvasH));
    for (int i = 0; i < canvasW; ++i)
        c.X[i] = i % periodX < w ? i % periodX : -1;
    for (int i = 0; i < canvasH; ++i)
        c.Y[i] = i % periodY < h ? i % periodY : -1;
    return c;
}

namespace {

// Two 8-bit lanes at a time: a + (b - a) x / 256 for every byte, rounded.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t x)
{
    const uint32_t ix = 256 - x;
    const uint32_t rb =
        (((a & 0x00FF00FFu) * ix + (b & 0x00FF00FFu) * x + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t ag =
        (((a >> 8) & 0x00FF00FFu) * ix + ((b >> 8) & 0x00FF00FFu) * x + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t Bilinear(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy)
{
    return Mix(Mix(p00, p01, fx), Mix(p10, p11, fx), fy);
}

} // namespace

namespace {

// The four neighbours of canvas pixel (ix, iy): through the maps for a tiled
// canvas (gaps read as 0: black and transparent), directly for the picture.
struct TMappedFetch {
    const int* mapX;
    const int* mapY;
    const uint32_t* const* rows;
    int extW, extH;
    void operator()(int ix, int iy, uint32_t& p00, uint32_t& p01, uint32_t& p10, uint32_t& p11) const
    {
        const int ix1 = std::min(ix + 1, extW - 1), iy1 = std::min(iy + 1, extH - 1);
        const int sx0 = mapX[ix], sx1 = mapX[ix1], sy0 = mapY[iy], sy1 = mapY[iy1];
        p00 = (sx0 >= 0 && sy0 >= 0) ? rows[sy0][sx0] : 0;
        p01 = (sx1 >= 0 && sy0 >= 0) ? rows[sy0][sx1] : 0;
        p10 = (sx0 >= 0 && sy1 >= 0) ? rows[sy1][sx0] : 0;
        p11 = (sx1 >= 0 && sy1 >= 0) ? rows[sy1][sx1] : 0;
    }
};

struct TDirectFetch {
    const uint32_t* base;
    qsizetype stride; // in pixels
    int extW, extH;
    void operator()(int ix, int iy, uint32_t& p00, uint32_t& p01, uint32_t& p10, uint32_t& p11) const
    {
        const uint32_t* p = base + iy * stride + ix;
        const int dx = ix + 1 < extW ? 1 : 0; // the last column and row repeat
        const qsizetype dy = iy + 1 < extH ? stride : 0;
        p00 = p[0];
        p01 = p[dx];
        p10 = p[dy];
        p11 = p[dy + dx];
    }
};

#if defined(__SSE2__)
// Bilinear colour and mask of one pixel from its four neighbours in 16-bit
// lanes 0 ... 3 (blue, green, red, mask): [p00 | p01] and [p10 | p11] mixed
// vertically, then the two halves horizontally, each step rounded.
inline __m128i Sample16(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    const __m128i top = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(p01), int(p00)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(p11), int(p10)), zero);
    const __m128i wy1 = _mm_set1_epi16(short(fy)), wy0 = _mm_set1_epi16(short(256 - fy));
    const __m128i col = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bottom, wy1)), round), 8);
    const __m128i wx1 = _mm_set1_epi16(short(fx)), wx0 = _mm_set1_epi16(short(256 - fx));
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(col, wx0), _mm_mullo_epi16(_mm_srli_si128(col, 8), wx1)),
                      round),
        8);
}
#endif

// The bilinear sample as one packed word (bytes B, G, R, mask).
inline uint32_t SampleWord(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy)
{
#if defined(__SSE2__)
    const __m128i px = Sample16(p00, p01, p10, p11, fx, fy);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(px, _mm_setzero_si128())));
#else
    return Bilinear(p00, p01, p10, p11, fx, fy);
#endif
}

// One frame pixel from its four neighbours: bilinear colour and mask, then
// a = max(0, mask + opacity - 255) and d += (a (s - d)) >> 8 per channel.
inline void BlendSample(uint8_t* d, uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx,
                        uint32_t fy, int lift)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i px = Sample16(p00, p01, p10, p11, fx, fy);
    const int a = _mm_extract_epi16(px, 3) + lift;
    if (a <= 0)
        return;
    // (a (s - d)) >> 8 as the high half of (128 a) (2 (s - d)): exact, with
    // the arithmetic shift's rounding down; the fourth byte has a = 0.
    const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(*reinterpret_cast<const int*>(d)), zero);
    const __m128i diff = _mm_slli_epi16(_mm_sub_epi16(px, dst), 1);
    const __m128i alpha = _mm_set_epi16(0, 0, 0, 0, 0, short(a << 7), short(a << 7), short(a << 7));
    const __m128i out = _mm_add_epi16(dst, _mm_mulhi_epi16(alpha, diff));
    *reinterpret_cast<int*>(d) = _mm_cvtsi128_si32(_mm_packus_epi16(out, zero));
#else
    const uint32_t px = Bilinear(p00, p01, p10, p11, fx, fy);
    const int a = int(px >> 24) + lift;
    if (a <= 0)
        return;
    for (int k = 0; k < 3; ++k) {
        const int sv = int((px >> (8 * k)) & 0xFF), dv8 = d[k];
        d[k] = uint8_t(dv8 + ((a * (sv - dv8)) >> 8));
    }
#endif
}

// Walks the frame pixels whose source point lies inside the turned canvas
// and is not clear in all four neighbours, handing each to
// sink(X, Y, p00, p01, p10, p11, fx, fy).
template <class Fetch, class Sink>
void TurnedWalkRows(int frameW, int firstRow, int endRow, const Fetch& fetch, int extW, int extH,
                    double angleCcwDeg, QPointF destPivot, QPointF canvasPivot, Sink& sink)
{
    const double rad = angleCcwDeg * std::numbers::pi / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    const int64_t du = std::llround(c * 65536.0), dv = std::llround(s * 65536.0);
    const int64_t uMax = int64_t(extW - 1) << 16, vMax = int64_t(extH - 1) << 16;

    // The frame is walked in blocks of rows and columns, so that the source
    // pixels a block reads stay in the cache: a turned row walks across
    // many source rows.
    constexpr int BandRows = 16, BlockCols = 64;
    struct Row {
        int first, last;
        int64_t u, v; // at column first
        bool any;
    } band[BandRows];
    for (int y0 = firstRow; y0 < endRow; y0 += BandRows) {
        const int n = std::min(BandRows, endRow - y0);
        int lo = frameW, hi = -1;
        for (int r = 0; r < n; ++r) {
            Row& row = band[r];
            // The inverse turn, as the shared rotated blend walks it.
            const double ey = y0 + r - destPivot.y();
            const double ex0 = -destPivot.x();
            const double u0 = canvasPivot.x() + ex0 * c - ey * s;
            const double v0 = canvasPivot.y() + ex0 * s + ey * c;
            row.any = blend_detail::RotatedSpan(u0, v0, c, s, extW, extH, frameW, row.first, row.last);
            if (!row.any)
                continue;
            row.u = std::llround((u0 + row.first * c) * 65536.0);
            row.v = std::llround((v0 + row.first * s) * 65536.0);
            lo = std::min(lo, row.first);
            hi = std::max(hi, row.last);
        }
        for (int x0 = lo; x0 <= hi; x0 += BlockCols) {
            for (int r = 0; r < n; ++r) {
                const Row& row = band[r];
                if (!row.any)
                    continue;
                const int xs = std::max(x0, row.first), xe = std::min(x0 + BlockCols - 1, row.last);
                if (xs > xe)
                    continue;
                int64_t u = row.u + int64_t(xs - row.first) * du;
                int64_t v = row.v + int64_t(xs - row.first) * dv;
                for (int X = xs; X <= xe; ++X, u += du, v += dv) {
                    if (u < 0 || v < 0 || u > uMax || v > vMax)
                        continue;
                    uint32_t p00, p01, p10, p11;
                    fetch(int(u >> 16), int(v >> 16), p00, p01, p10, p11);
                    if (((p00 | p01 | p10 | p11) & 0xFF000000u) == 0)
                        continue; // transparent here: tile gaps and clear parts of the picture
                    sink(X, y0 + r, p00, p01, p10, p11, uint32_t(u >> 8) & 0xFF, uint32_t(v >> 8) & 0xFF);
                }
            }
        }
    }
}

template <class Fetch, class Sink>
void TurnedWalk(int frameW, int frameH, const Fetch& fetch, int extW, int extH, double angleCcwDeg,
                QPointF destPivot, QPointF canvasPivot, Sink&& sink)
{
    // Bands of rows on the frame pool: every row is worked out from its own
    // number alone, so the bands give the bytes of one walk.
    ForEachBand(frameH, 64, [&](int first, int end) {
        TurnedWalkRows(frameW, first, end, fetch, extW, extH, angleCcwDeg, destPivot, canvasPivot, sink);
    });
}

// Runs the walk over the canvas with the fetch that suits it.
template <class Sink>
void WalkCanvas(const TPackedPicture& picture, const TPackedCanvas& canvas, int frameW, int frameH,
                double angleCcwDeg, QPointF destPivot, QPointF canvasPivot, Sink&& sink)
{
    const int extW = int(canvas.X.size()), extH = int(canvas.Y.size());
    const QImage& source = picture.Combined;
    if (canvas.Identity && extW <= source.width() && extH <= source.height()) {
        const TDirectFetch fetch{reinterpret_cast<const uint32_t*>(source.constBits()),
                                 source.bytesPerLine() / 4, extW, extH};
        TurnedWalk(frameW, frameH, fetch, extW, extH, angleCcwDeg, destPivot, canvasPivot, sink);
        return;
    }
    std::vector<const uint32_t*> rows(source.height());
    for (int r = 0; r < source.height(); ++r)
        rows[r] = reinterpret_cast<const uint32_t*>(source.constScanLine(r));
    // Map entries beyond the picture would read outside it: treat as gaps.
    TPackedCanvas checked = canvas;
    for (int& x : checked.X)
        x = x < source.width() ? x : -1;
    for (int& y : checked.Y)
        y = y < source.height() ? y : -1;
    const TMappedFetch fetch{checked.X.data(), checked.Y.data(), rows.data(), extW, extH};
    TurnedWalk(frameW, frameH, fetch, extW, extH, angleCcwDeg, destPivot, canvasPivot, sink);
}

} // namespace

void PackedRotatedBlend(QImage& frame, const TPackedPicture& picture, const TPackedCanvas& canvas,
                        int opacity, double angleCcwDeg, QPointF destPivot, QPointF canvasPivot)
{
    if (picture.isNull() || !PackedBlendSupports(frame) || opacity <= 0 || canvas.X.empty() ||
        canvas.Y.empty())
        return;
    const int lift = std::min(opacity, 255) - 255;
    uint8_t* bits = frame.bits();
    const qsizetype stride = frame.bytesPerLine();
    WalkCanvas(picture, canvas, frame.width(), frame.height(), angleCcwDeg, destPivot, canvasPivot,
               [&](int X, int Y, uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx,
                   uint32_t fy) { BlendSample(bits + Y * stride + qsizetype(X) * 4, p00, p01, p10, p11, fx, fy, lift); });
}

TPackedPicture PackedTurnedPicture(const TPackedPicture& picture, const TPackedCanvas& canvas,
                                   double angleCcwDeg, QPointF destPivot, QPointF canvasPivot, QSize frameSize)
{
    TPackedPicture out;
    if (picture.isNull() || canvas.X.empty() || canvas.Y.empty() || frameSize.isEmpty())
        return out;
    out.Combined = QImage(frameSize, QImage::Format_ARGB32);
    if (out.Combined.isNull())
        return out;
    out.Combined.fill(0); // clear: mask 0 changes nothing
    uint8_t* bits = out.Combined.bits();
    const qsizetype stride = out.Combined.bytesPerLine();
    WalkCanvas(picture, canvas, frameSize.width(), frameSize.height(), angleCcwDeg, destPivot, canvasPivot,
               [&](int X, int Y, uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx,
                   uint32_t fy) {
                   reinterpret_cast<uint32_t*>(bits + Y * stride)[X] = SampleWord(p00, p01, p10, p11, fx, fy);
               });
    return out;
}
