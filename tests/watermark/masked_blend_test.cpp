#include "watermark/layers/masked_blend.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

QImage Filled(int w, int h, QImage::Format f, QRgb c)
{
    QImage img(w, h, f);
    img.fill(QColor(c));
    return img;
}

QImage Grey(int w, int h, int v, QImage::Format f = QImage::Format_Alpha8)
{
    QImage img(w, h, f);
    if (f == QImage::Format_Alpha8)
        img.fill(QColor(0, 0, 0, v));
    else
        img.fill(QColor(v, v, v));
    return img;
}

// Blue, green, red bytes of a pixel of a 32- or 24-bit image.
std::array<int, 3> Bgr(const QImage& img, int x, int y)
{
    const int bpp = BlendBytesPerPixel(img.format());
    const uchar* p = img.constScanLine(y) + x * bpp;
    return {p[0], p[1], p[2]};
}

struct BlendCase {
    int mask;
    int opacity;
    int dest;
    int src;
    int expected;
};

TEST(MaskedBlend, TableNumbers)
{
    const BlendCase cases[] = {
        {255, 255, 0, 255, 254},   // 255/256 of the way up
        {255, 255, 255, 0, 0},     // the arithmetic shift floors: −254.004 → −255
        {255, 255, 100, 100, 100}, // no difference, no change
        {128, 255, 0, 200, 100},   // shadow mask at full opacity: a = 128
        {128, 127, 0, 200, 0},     // shadow mask below opacity 128: a = 0
        {128, 128, 0, 200, 0},     // a = 1: (1 × 200) >> 8 = 0
        {128, 200, 0, 200, 57},    // a = 73
        {0, 255, 10, 200, 10},     // no mask, no change
        {255, 0, 10, 200, 10},     // opacity 0
        {200, 100, 250, 50, 214},  // a = 45: (45 × −200) >> 8 = −36 (floor of −35.2)
    };
    for (const auto& c : cases) {
        QImage d = Filled(1, 1, QImage::Format_RGB32, qRgb(c.dest, c.dest, c.dest));
        const QImage s = Filled(1, 1, QImage::Format_RGB32, qRgb(c.src, c.src, c.src));
        MaskedBlend(d, 0, 0, s, Grey(1, 1, c.mask), c.opacity);
        EXPECT_EQ(Bgr(d, 0, 0), (std::array<int, 3>{c.expected, c.expected, c.expected}))
            << "mask " << c.mask << " opacity " << c.opacity << " dest " << c.dest << " src " << c.src;
    }
}

TEST(MaskedBlend, ChannelsAreSeparateAndFormatsAgree)
{
    // Per-channel mask (24-bit grey picture with unequal channels) and colour.
    QImage m(1, 1, QImage::Format_BGR888);
    m.setPixel(0, 0, qRgb(255, 128, 0)); // red 255, green 128, blue 0
    const QImage s24 = Filled(1, 1, QImage::Format_BGR888, qRgb(200, 200, 200));
    QImage d24 = Filled(1, 1, QImage::Format_BGR888, qRgb(0, 0, 0));
    MaskedBlend(d24, 0, 0, s24, m, 255);
    EXPECT_EQ(Bgr(d24, 0, 0), (std::array<int, 3>{0, 100, 199})); // blue, green, red

    // The same numbers whatever the pixel sizes of frame, colour and mask.
    const QImage s32 = Filled(1, 1, QImage::Format_RGB32, qRgb(30, 60, 90));
    const QImage sb = s32.convertToFormat(QImage::Format_BGR888);
    for (const QImage* s : {&s32, &sb}) {
        for (QImage::Format mf : {QImage::Format_Alpha8, QImage::Format_BGR888, QImage::Format_RGB32}) {
            for (QImage::Format df : {QImage::Format_RGB32, QImage::Format_BGR888}) {
                QImage d = Filled(1, 1, df, qRgb(250, 150, 50));
                MaskedBlend(d, 0, 0, *s, Grey(1, 1, 220, mf), 200); // a = 165
                EXPECT_EQ(Bgr(d, 0, 0), (std::array<int, 3>{50 + ((165 * 40) >> 8), 150 + ((165 * -90) >> 8),
                                                             250 + ((165 * -220) >> 8)}));
            }
        }
    }
}

TEST(MaskedBlend, PlacementClipsAtTheFrameEdges)
{
    QImage d = Filled(4, 3, QImage::Format_RGB32, qRgb(0, 0, 0));
    const QImage s = Filled(3, 3, QImage::Format_RGB32, qRgb(255, 255, 255));
    MaskedBlend(d, -1, 1, s, Grey(3, 3, 255), 255); // covers x 0 … 1, y 1 … 2
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Bgr(d, x, y)[0], (x <= 1 && y >= 1) ? 254 : 0) << x << "," << y;
    MaskedBlend(d, 10, 10, s, Grey(3, 3, 255), 255); // wholly outside: nothing happens
    MaskedBlend(d, -3, 0, s, Grey(3, 3, 255), 255);
    EXPECT_EQ(Bgr(d, 0, 0)[0], 0);
}

TEST(MaskedBlend, BlendModeActsOnTheSource)
{
    struct Difference {
        int operator()(int s, int d) const { return std::abs(s - d); }
    };
    QImage d = Filled(1, 1, QImage::Format_RGB32, qRgb(100, 100, 100));
    MaskedBlend(d, 0, 0, Filled(1, 1, QImage::Format_RGB32, qRgb(30, 30, 30)), Grey(1, 1, 255), 255, Difference());
    EXPECT_EQ(Bgr(d, 0, 0)[0], 100 + ((255 * (70 - 100)) >> 8));
}

// A source with one bright pixel, for the rotated variant.
QImage MarkedSource(int w, int h, int mx, int my)
{
    QImage s = Filled(w, h, QImage::Format_RGB32, qRgb(0, 0, 0));
    s.setPixel(mx, my, qRgb(255, 255, 255));
    return s;
}

TEST(RotatedMaskedBlend, AngleZeroMatchesThePlainBlend)
{
    QImage s(5, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            s.setPixel(x, y, qRgb(x * 50, y * 60, 90));
    QImage m(5, 4, QImage::Format_Alpha8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            m.scanLine(y)[x] = static_cast<uchar>(x * 60 + y * 5);
    QImage plain = Filled(9, 8, QImage::Format_RGB32, qRgb(20, 40, 60));
    QImage rotated = plain;
    MaskedBlend(plain, 2, 3, s, m, 230);
    RotatedMaskedBlend(rotated, s, m, 230, 0.0, QPointF(4, 5), QPointF(2, 2));
    EXPECT_EQ(plain, rotated);
}

TEST(RotatedMaskedBlend, TurnsCounterClockwiseOnScreenAndLeavesOutsidePixels)
{
    // The marked pixel lies 3 to the right of the pivot; turned by 90° it
    // shows 3 above the pivot.
    const QImage s = MarkedSource(7, 7, 6, 3);
    QImage d = Filled(11, 11, QImage::Format_RGB32, qRgb(7, 7, 7));
    RotatedMaskedBlend(d, s, Grey(7, 7, 255), 255, 90.0, QPointF(5, 5), QPointF(3, 3));
    EXPECT_EQ(Bgr(d, 5, 2)[0], 7 + ((255 * 248) >> 8));
    EXPECT_EQ(Bgr(d, 8, 5)[0], 0);      // inside the turned source, black there
    EXPECT_EQ(Bgr(d, 0, 0)[0], 7);      // outside: unchanged
    EXPECT_EQ(Bgr(d, 10, 10)[0], 7);
}

TEST(RotatedMaskedBlend, SamplesBilinearly)
{
    // Half a pixel between a black and a white column: the average.
    QImage s = Filled(2, 1, QImage::Format_RGB32, qRgb(0, 0, 0));
    s.setPixel(1, 0, qRgb(200, 200, 200));
    QImage d = Filled(3, 1, QImage::Format_RGB32, qRgb(0, 0, 0));
    RotatedMaskedBlend(d, s, Grey(2, 1, 255), 255, 0.0, QPointF(0, 0), QPointF(-0.5, 0));
    EXPECT_EQ(Bgr(d, 0, 0)[0], 0);   // maps to x = −0.5: outside
    EXPECT_EQ(Bgr(d, 1, 0)[0], (255 * 100) >> 8);
}

// The canvas the tiled variants describe, built the long way.
QImage Canvas(const QImage& cell, const TTiling& t, QImage::Format f)
{
    QImage c(t.CanvasW, t.CanvasH, f);
    c.fill(0);
    for (int y = 0; y < t.CanvasH; ++y)
        for (int x = 0; x < t.CanvasW; ++x) {
            const int cx = x % t.PeriodX, cy = y % t.PeriodY;
            if (cx < cell.width() && cy < cell.height())
                std::memcpy(c.scanLine(y) + x * BlendBytesPerPixel(f),
                            cell.constScanLine(cy) + cx * BlendBytesPerPixel(f), BlendBytesPerPixel(f));
        }
    return c;
}

TEST(TiledMaskedBlend, EqualsBlendingTheBuiltCanvas)
{
    QImage cell(4, 3, QImage::Format_RGB32);
    QImage mask(4, 3, QImage::Format_Alpha8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            cell.setPixel(x, y, qRgb(40 * x, 70 * y, 200));
            mask.scanLine(y)[x] = static_cast<uchar>(60 * x + 20 * y + 15);
        }
    const TTiling tiling{6, 5, 23, 19};
    const QImage canvas = Canvas(cell, tiling, QImage::Format_RGB32);
    const QImage canvasMask = Canvas(mask, tiling, QImage::Format_Alpha8);
    const QImage frame = Filled(17, 13, QImage::Format_RGB32, qRgb(90, 30, 160));

    QImage expected = frame, actual = frame;
    MaskedBlend(expected, -3, -2, canvas, canvasMask, 240);
    TiledMaskedBlend(actual, -3, -2, cell, mask, tiling, 240);
    EXPECT_EQ(expected, actual);

    for (double angle : {-30.0, 17.0, 90.0}) {
        QImage e = frame, a = frame;
        RotatedMaskedBlend(e, canvas, canvasMask, 250, angle, QPointF(8, 6), QPointF(11.5, 9.5));
        TiledRotatedMaskedBlend(a, cell, mask, tiling, 250, angle, QPointF(8, 6), QPointF(11.5, 9.5));
        EXPECT_EQ(e, a) << angle;
        EXPECT_NE(e, frame) << angle; // the blend did something
    }

    // Prepared once, blended at any opacity: the same pixels, also at 0°
    // against the unturned blend.
    for (double angle : {0.0, -30.0, 90.0}) {
        TPreparedBlend prepared;
        TiledRotatedPrepare(cell, mask, tiling, angle, QPointF(8, 6), QPointF(11, 8), frame.size(), prepared);
        for (int opacity : {255, 180}) {
            QImage e = frame, a = frame;
            if (angle == 0.0)
                TiledMaskedBlend(e, -3, -2, cell, mask, tiling, opacity);
            else
                TiledRotatedMaskedBlend(e, cell, mask, tiling, opacity, angle, QPointF(8, 6), QPointF(11, 8));
            PreparedMaskedBlend(a, prepared, opacity);
            EXPECT_EQ(e, a) << angle << " " << opacity;
        }
    }
}

} // namespace
