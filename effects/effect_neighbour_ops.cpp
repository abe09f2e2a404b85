#include "effects/effect_neighbour_ops.h"

#include "effects/work_picture.h"

#include <algorithm>
#include <cstdint>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint8_t Clamp255(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The plain in-place loop over one storage row: kernel(at, x, y, c) gives the
// new value of channel c, where at(x, y, c) reads the current value with
// clamped coordinates.
template <class Kernel>
void PlainRow(TWorkPicture& p, int y, const Kernel& kernel)
{
    const int w = p.Width();
    const int h = p.Height();
    uint8_t* const first = p.Row(0);
    const ptrdiff_t step = p.Step();
    auto at = [first, step, w, h](int xx, int yy, int c) -> int {
        return first[std::clamp(yy, 0, h - 1) * step + 3 * std::clamp(xx, 0, w - 1) + c];
    };
    uint8_t* row = p.Row(y);
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
            row[3 * x + c] = kernel(at, x, y, c);
}

// One row of a pass: `inner` when the clamped neighbour rows y-d and y+d
// differ from the row itself, the plain loop otherwise (first and last rows).
template <class Kernel, class Inner>
void PassRow(TWorkPicture& p, int y, int d, bool reference, const Kernel& kernel, const Inner& inner)
{
    const int top = std::max(y - d, 0);
    const int bottom = std::min(y + d, p.Height() - 1);
    if (reference || top == y || bottom == y)
        PlainRow(p, y, kernel);
    else
        inner(p.Row(top), p.Row(y), p.Row(bottom));
}

template <class Kernel, class Inner>
void RunPass(TWorkPicture& p, int d, bool reference, const Kernel& kernel, const Inner& inner, int first,
             int end)
{
    if (p.IsEmpty() || d <= 0)
        return;
    for (int y = std::max(first, 0); y < std::min(end, p.Height()); ++y)
        PassRow(p, y, d, reference, kernel, inner);
}

struct BlurKernel {
    int d;
    template <class At>
    uint8_t operator()(const At& at, int x, int y, int c) const
    {
        return static_cast<uint8_t>(
            (at(x - d, y - d, c) + at(x + d, y - d, c) + at(x - d, y + d, c) + at(x + d, y + d, c)) >> 2);
    }
};

struct SharpenNineKernel {
    int d;
    template <class At>
    uint8_t operator()(const At& at, int x, int y, int c) const
    {
        int s8 = 0;
        for (int dy = -d; dy <= d; dy += d)
            for (int dx = -d; dx <= d; dx += d)
                if (dx != 0 || dy != 0)
                    s8 += at(x + dx, y + dy, c);
        return Clamp255((256 * at(x, y, c) - 16 * s8) / 128);
    }
};

struct SharpenFiveKernel {
    int d;
    template <class At>
    uint8_t operator()(const At& at, int x, int y, int c) const
    {
        return Clamp255((10 * at(x, y, c) - at(x - d, y - d, c) - at(x + d, y - d, c)
                         - at(x - d, y + d, c) - at(x + d, y + d, c))
                        / 6);
    }
};

struct EmbossFiveKernel {
    int d;
    template <class At>
    uint8_t operator()(const At& at, int x, int y, int c) const
    {
        return Clamp255((10 * at(x, y, c) + 4 * at(x - d, y - d, c) + 4 * at(x + d, y - d, c)
                         - 4 * at(x - d, y + d, c) - 4 * at(x + d, y + d, c))
                        / 10);
    }
};

// An inner row whose new values depend only on the finished row above (A),
// the untouched row below (B) and the pixel itself (C), through the four
// diagonal neighbours at distance d: out = f(C, TL, TR, BL, BR).
template <class F>
void DiagonalRow(const uint8_t* __restrict a, uint8_t* __restrict r, const uint8_t* __restrict b, int w,
                 int d, const F& f)
{
    auto pixel = [&](int x) {
        const int xl = 3 * std::max(x - d, 0);
        const int xr = 3 * std::min(x + d, w - 1);
        for (int c = 0; c < 3; ++c)
            r[3 * x + c] = f(r[3 * x + c], a[xl + c], a[xr + c], b[xl + c], b[xr + c]);
    };
    const int lo = std::min(d, w);
    const int hi = std::max(lo, w - d);
    for (int x = 0; x < lo; ++x)
        pixel(x);
    const int s = 3 * d;
    for (int i = 3 * lo; i < 3 * hi; ++i)
        r[i] = f(r[i], a[i - s], a[i + s], b[i - s], b[i + s]);
    for (int x = hi; x < w; ++x)
        pixel(x);
}

#if defined(__SSE2__)
// Sixteen bytes of a sharpen run: clamp((16 × C - (q + left)) >> 3), the
// clamp done by the saturating pack.
inline __m128i SharpenNineVector(const uint8_t* o, __m128i l, const int16_t* q)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o));
    const __m128i qlo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i qhi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 8));
    const __m128i lo = _mm_srai_epi16(
        _mm_sub_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(c, zero), 4), _mm_add_epi16(qlo, _mm_unpacklo_epi8(l, zero))), 3);
    const __m128i hi = _mm_srai_epi16(
        _mm_sub_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(c, zero), 4), _mm_add_epi16(qhi, _mm_unpackhi_epi8(l, zero))), 3);
    return _mm_packus_epi16(lo, hi);
}

inline __m128i Load16(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store16(uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// One run of len >= 16 bytes. No byte of a run depends on another byte of
// the same run, so it is done in vectors of sixteen; the last vector overlaps
// the one before and is computed before anything of the run is stored.
void SharpenNineRun(uint8_t* o, const uint8_t* left, const int16_t* q, int len)
{
    const int tail = len - 16;
    const __m128i last = SharpenNineVector(o + tail, Load16(left + tail), q + tail);
    for (int j = 0; j + 16 <= tail; j += 16)
        Store16(o + j, SharpenNineVector(o + j, Load16(left + j), q + j));
    if (tail % 16 != 0) {
        const int j = tail / 16 * 16;
        Store16(o + j, SharpenNineVector(o + j, Load16(left + j), q + j));
    }
    Store16(o + tail, last);
}

// All runs of a row from byte s on, for runs of 16 … 32 bytes: each run is
// two vectors (at 0 and at s - 16) and its left neighbours are the two
// vectors of the run before, carried in registers rather than read back
// from memory just written.
void SharpenNineRuns(uint8_t* r, const int16_t* q, int n, int s)
{
    __m128i prevA = Load16(r);
    __m128i prevB = Load16(r + s - 16);
    int i0 = s;
    for (; i0 + s <= n; i0 += s) {
        const __m128i a = SharpenNineVector(r + i0, prevA, q + i0);
        const __m128i b = SharpenNineVector(r + i0 + s - 16, prevB, q + i0 + s - 16);
        Store16(r + i0, a);
        Store16(r + i0 + s - 16, b);
        prevA = a;
        prevB = b;
    }
    const int len = n - i0;
    if (len >= 16) {
        SharpenNineRun(r + i0, r + i0 - s, q + i0, len);
    } else {
        for (int j = 0; j < len; ++j) {
            const int v = (16 * r[i0 + j] - (q[i0 + j] + r[i0 + j - s])) >> 3;
            r[i0 + j] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
}
#endif

}  // namespace

namespace {

void BlurRow(TWorkPicture& picture, int y, int d, bool reference)
{
    const int w = picture.Width();
    PassRow(picture, y, d, reference, BlurKernel{d}, [w, d](const uint8_t* a, uint8_t* r, const uint8_t* b) {
        DiagonalRow(a, r, b, w, d, [](uint16_t, uint16_t tl, uint16_t tr, uint16_t bl, uint16_t br) {
            return static_cast<uint8_t>(static_cast<uint16_t>(tl + tr + bl + br) >> 2);
        });
    });
}

}  // namespace

void BlurPass(TWorkPicture& picture, int d, bool reference)
{
    BlurRows(picture, d, 0, picture.Height(), reference);
}

void BlurRows(TWorkPicture& picture, int d, int first, int end, bool reference)
{
    if (picture.IsEmpty() || d <= 0)
        return;
    for (int y = std::max(first, 0); y < std::min(end, picture.Height()); ++y)
        BlurRow(picture, y, d, reference);
}

void Blur(TWorkPicture& picture, int n, bool ascendingDistances)
{
    // One whole pass after another. (Running the passes together as a
    // wavefront over a band of rows was tried and measured slower: the
    // single passes stream through memory at full speed.)
    for (int k = 0; k < n; ++k)
        BlurPass(picture, ascendingDistances ? k + 1 : n - k);
}

void SharpenFive(TWorkPicture& picture, int d, bool reference)
{
    SharpenFiveRows(picture, d, 0, picture.Height(), reference);
}

void SharpenFiveRows(TWorkPicture& picture, int d, int first, int end, bool reference)
{
    const int w = picture.Width();
    RunPass(picture, d, reference, SharpenFiveKernel{d},
            [w, d](const uint8_t* a, uint8_t* r, const uint8_t* b) {
                DiagonalRow(a, r, b, w, d, [](uint16_t c, uint16_t tl, uint16_t tr, uint16_t bl, uint16_t br) {
                    // -1020 … 2550 fits 16 bits; trunc(v / 6) clamped gives 0
                    // for every negative v.
                    const int16_t v = static_cast<int16_t>(10 * c - tl - tr - bl - br);
                    const uint16_t q = static_cast<uint16_t>(v < 0 ? 0 : v) / 6;
                    return static_cast<uint8_t>(q > 255 ? 255 : q);
                });
            },
            first, end);
}

void EmbossFive(TWorkPicture& picture, int d, bool reference)
{
    EmbossFiveRows(picture, d, 0, picture.Height(), reference);
}

void EmbossFiveRows(TWorkPicture& picture, int d, int first, int end, bool reference)
{
    const int w = picture.Width();
    RunPass(picture, d, reference, EmbossFiveKernel{d},
            [w, d](const uint8_t* a, uint8_t* r, const uint8_t* b) {
                DiagonalRow(a, r, b, w, d, [](uint16_t c, uint16_t tl, uint16_t tr, uint16_t bl, uint16_t br) {
                    // -2040 … 4590 fits 16 bits.
                    const int16_t v = static_cast<int16_t>(10 * c + 4 * (tl + tr - bl - br));
                    const uint16_t q = static_cast<uint16_t>(v < 0 ? 0 : v) / 10;
                    return static_cast<uint8_t>(q > 255 ? 255 : q);
                });
            },
            first, end);
}

void SharpenNine(TWorkPicture& picture, int d, bool reference)
{
    SharpenNineRows(picture, d, 0, picture.Height(), reference);
}

void SharpenNineRows(TWorkPicture& picture, int d, int first, int end, bool reference)
{
    const int w = picture.Width();
    if (picture.IsEmpty() || d <= 0)
        return;
    // Per inner row: q holds the neighbours that do not change while the row
    // is written (the rows above and below, and the right neighbour in the
    // row, which is still untouched); the left neighbour in the row is read
    // as it is written, d pixels behind.
    std::vector<int16_t> q(3 * static_cast<size_t>(w));
    // (256 × C - 16 × S8) / 128 is exactly (16 × C - S8) / 8; its clamped
    // truncation equals the clamped arithmetic shift.
    auto value = [](uint16_t c, uint16_t sum) {
        // -2040 … 4080 fits 16 bits.
        const int16_t v = static_cast<int16_t>(static_cast<int16_t>(16 * c - sum) >> 3);
        return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    RunPass(picture, d, reference, SharpenNineKernel{d},
            [&](const uint8_t* __restrict a, uint8_t* r, const uint8_t* __restrict b) {
                int16_t* __restrict qq = q.data();
                auto edge = [&](int x) {
                    const int xl = 3 * std::max(x - d, 0);
                    const int xr = 3 * std::min(x + d, w - 1);
                    for (int c = 0; c < 3; ++c)
                        qq[3 * x + c] = static_cast<int16_t>(a[xl + c] + a[3 * x + c] + a[xr + c] + b[xl + c]
                                                             + b[3 * x + c] + b[xr + c] + r[xr + c]);
                };
                const int lo = std::min(d, w);
                const int hi = std::max(lo, w - d);
                for (int x = 0; x < lo; ++x)
                    edge(x);
                const int s = 3 * d;
                {
                    const uint8_t* __restrict rr = r;
                    for (int i = 3 * lo; i < 3 * hi; ++i)
                        qq[i] = static_cast<int16_t>(a[i - s] + a[i] + a[i + s] + b[i - s] + b[i] + b[i + s]
                                                     + rr[i + s]);
                }
                for (int x = hi; x < w; ++x)
                    edge(x);
                // Pixel 0 is its own left neighbour; pixels 1 … d-1 take the
                // new pixel 0.
                for (int c = 0; c < 3; ++c)
                    r[c] = value(r[c], qq[c] + r[c]);
                for (int i = 3; i < 3 * lo; ++i)
                    r[i] = value(r[i], qq[i] + r[i % 3]);
                // From pixel d on, in runs of d pixels: a run reads only the
                // run before it, which is finished.
#if defined(__SSE2__)
                if (s >= 16 && s <= 32 && 3 * w >= 2 * s) {
                    SharpenNineRuns(r, qq, 3 * w, s);
                    return;
                }
#endif
                for (int i0 = s; i0 < 3 * w; i0 += s) {
                    const int len = std::min(s, 3 * w - i0);
                    uint8_t* __restrict o = r + i0;
                    const uint8_t* __restrict left = r + i0 - s;
                    const int16_t* __restrict qs = qq + i0;
#if defined(__SSE2__)
                    if (len >= 16) {
                        SharpenNineRun(o, left, qs, len);
                        continue;
                    }
#endif
                    for (int j = 0; j < len; ++j)
                        o[j] = value(o[j], static_cast<uint16_t>(qs[j] + left[j]));
                }
            },
            first, end);
}

void EmbossDiagonal(TWorkPicture& picture)
{
    EmbossDiagonalRows(picture, 0, picture.Height());
}

void EmbossDiagonalRows(TWorkPicture& picture, int first, int end)
{
    const int w = picture.Width();
    const int h = picture.Height();
    if (picture.IsEmpty())
        return;
    const int n = 3 * w;
    // The last row is the last one written, so it is still as it was before
    // the pass when it is copied here.
    std::vector<uint8_t> last;
    if (end >= h)
        last.assign(picture.Row(h - 1), picture.Row(h - 1) + n);
    for (int y = std::max(first, 0); y < std::min(end, h); ++y) {
        // The next storage row is still untouched when this row is written.
        const uint8_t* __restrict next = y + 1 < h ? picture.Row(y + 1) : last.data();
        uint8_t* __restrict r = picture.Row(y);
        for (int i = 0; i < n - 3; ++i)
            r[i] = static_cast<uint8_t>((r[i] + 255 - next[i + 3]) >> 1);
        for (int i = std::max(n - 3, 0); i < n; ++i)
            r[i] = static_cast<uint8_t>((r[i] + 255 - next[i]) >> 1);
    }
}
