/*
 * Precomputes the blend's multiplication table at compile time, works out which source pixel each
 * canvas pixel reads, and records a rotated tiled blend for later replay. Gaps travel as -1 in the
 * column and row maps, so no tiled picture is ever built. TiledRotatedPrepare builds those maps,
 * lets RotatedSample walk the frame through them, and packs the samples it is handed into runs
 * that PreparedMaskedBlend can replay at any opacity.
 */
#include "watermark/layers/masked_blend.h"

#include <cstring>

namespace {

constexpr std::array<std::array<int16_t, 511>, 256> MakeBlendTable()
{
    std::array<std::array<int16_t, 511>, 256> t{};
    // The shift rounds towards minus infinity: with a = 1, a diff of 1 gives 0 but a diff of -1
    // gives -1.
    for (int a = 0; a < 256; ++a)
        for (int diff = -255; diff <= 255; ++diff)
            t[a][diff + 255] = static_cast<int16_t>((a * diff) >> 8); // arithmetic shift
    return t;
}

} // namespace

constinit const std::array<std::array<int16_t, 511>, 256> BlendTable = MakeBlendTable();

int BlendBytesPerPixel(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return 4;
    case QImage::Format_BGR888:
        return 3;
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
        return 1;
    default:
        return 0;
    }
}

namespace blend_detail {

TSourceMaps PlainMaps(int w, int h)
{
    TSourceMaps maps;
    maps.X.resize(std::max(0, w));
    maps.Y.resize(std::max(0, h));
    for (int i = 0; i < w; ++i)
        maps.X[i] = i;
    for (int i = 0; i < h; ++i)
        maps.Y[i] = i;
    return maps;
}

TSourceMaps TiledMaps(int w, int h, const TTiling& tiling)
{
    TSourceMaps maps;
    // Empty maps make the walkers return at once; the check also keeps a zero period out of the
    // modulo below.
    if (w < 1 || h < 1 || tiling.PeriodX < 1 || tiling.PeriodY < 1)
        return maps;
    maps.X.resize(std::max(0, tiling.CanvasW));
    maps.Y.resize(std::max(0, tiling.CanvasH));
    for (int i = 0; i < tiling.CanvasW; ++i) {
        // With w = 3 and PeriodX = 5, columns 0 to 6 map to 0, 1, 2, -1, -1, 0, 1. A period
        // smaller than w cuts the tile short.
        const int c = i % tiling.PeriodX;
        maps.X[i] = c < w ? c : -1;
    }
    for (int i = 0; i < tiling.CanvasH; ++i) {
        const int r = i % tiling.PeriodY;
        maps.Y[i] = r < h ? r : -1;
    }
    return maps;
}

namespace {

// Narrows [lo, hi] to the X with lower ≤ p0 + X × step ≤ upper.
bool Narrow(double p0, double step, double lower, double upper, double& lo, double& hi)
{
    // The coordinate hardly changes along the row, so the row is wholly in or out and the division
    // is avoided.
    if (std::fabs(step) < 1e-12)
        return p0 >= lower && p0 <= upper;
    double a = (lower - p0) / step, b = (upper - p0) / step;
    // A negative step swaps which limit is met first.
    if (a > b)
        std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
    return lo <= hi;
}

} // namespace

bool RotatedSpan(double u0, double v0, double c, double s, int extW, int extH, int frameW, int& first,
                 int& last)
{
    // A pixel of margin: the exact test is made per pixel in fixed point.
    double lo = 0.0, hi = frameW - 1.0;
    if (!Narrow(u0, c, -1.0, extW, lo, hi) || !Narrow(v0, s, -1.0, extH, lo, hi))
        return false;
    // For lo = 3.4 and hi = 7.2 in a wide frame this gives columns 2 to 9.
    first = std::max(0, static_cast<int>(std::floor(lo)) - 1);
    last = std::min(frameW - 1, static_cast<int>(std::ceil(hi)) + 1);
    return first <= last;
}

} // namespace blend_detail

void TiledRotatedPrepare(const QImage& S, const QImage& M, const TTiling& tiling, double angleCcwDeg,
                         QPointF destPivot, QPointF canvasPivot, QSize frameSize, TPreparedBlend& out)
{
    out.FrameSize = frameSize;
    // Cleared before the format check, so an unsupported picture leaves an empty blend, not the
    // previous one.
    out.Runs.clear();
    out.Colors.clear();
    out.Masks.clear();
    const int sb = BlendBytesPerPixel(S.format()), mb = BlendBytesPerPixel(M.format());
    if ((sb != 3 && sb != 4) || mb == 0)
        return;
    const auto maps = blend_detail::TiledMaps(std::min(S.width(), M.width()), std::min(S.height(), M.height()), tiling);
    auto sink = [&](int X, int Y, const uchar* ss, const uchar* sm) {
        uint32_t c, m;
        std::memcpy(&c, ss, 4);
        std::memcpy(&m, sm, 4);
        if ((m & 0x00FFFFFFu) == 0)
            return; // a zero mask changes nothing
        // Relies on samples arriving row by row, left to right: X = 5, 6, 9 in one row gives runs
        // of length 2 and 1. Offset is taken before the colour is pushed, so it points at the
        // run's first sample.
        if (out.Runs.empty() || out.Runs.back().Y != Y || out.Runs.back().X + out.Runs.back().Length != X)
            out.Runs.push_back({Y, X, 0, static_cast<int>(out.Colors.size())});
        ++out.Runs.back().Length;
        out.Colors.push_back(c);
        out.Masks.push_back(m);
    };
    auto run = [&]<int SB, int MB>() {
        blend_detail::RotatedSample<SB, MB>(S, M, maps, angleCcwDeg, destPivot, canvasPivot, frameSize.width(),
                                            frameSize.height(), sink);
    };
    if (sb == 4 && mb == 4) run.template operator()<4, 4>();
    else if (sb == 4 && mb == 3) run.template operator()<4, 3>();
    else if (sb == 4 && mb == 1) run.template operator()<4, 1>();
    else if (sb == 3 && mb == 4) run.template operator()<3, 4>();
    else if (sb == 3 && mb == 3) run.template operator()<3, 3>();
    else run.template operator()<3, 1>();
}
