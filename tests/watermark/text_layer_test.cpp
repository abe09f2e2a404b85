#include "watermark/layers/arc_path.h"
#include "watermark/layers/text_layer.h"
#include "services/rounding.h"

#include <gtest/gtest.h>
#include <cmath>
#include <thread>

namespace {

constexpr int64_t Sec = 1000000;

QImage Frame(int w, int h, QRgb color = qRgb(0, 0, 0))
{
    QImage f(w, h, QImage::Format_RGB32);
    f.fill(color);
    return f;
}

// The box of the pixels that differ from `background` (empty when none).
QRect Ink(const QImage& f, QRgb background = qRgb(0, 0, 0), QRect within = QRect())
{
    if (within.isNull())
        within = f.rect();
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if ((f.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x0 > x1 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

std::unique_ptr<TTextLayer> WhiteText(const QStringList& lines)
{
    auto layer = std::make_unique<TTextLayer>(lines);
    layer->Settings.TextColor = clWhite;
    layer->Settings.FontName = QStringLiteral("Arial");
    layer->Settings.FontSize = 24;
    layer->Settings.PosX = 10;
    layer->Settings.PosY = 30;
    return layer;
}

TEST(TextLayer, OpacityZeroOrBeforeTheFirstKeyLeavesFrameAndLastTime)
{
    auto layer = WhiteText({QStringLiteral("Hello")});
    layer->LastTime = 77;
    QImage frame = Frame(200, 100);
    const QImage before = frame;

    layer->Settings.Opacity = 0;
    layer->Draw(frame, true, 5 * Sec);
    EXPECT_EQ(frame, before);
    EXPECT_EQ(layer->LastTime, 77);

    // A key at 2 s with full opacity: nothing at 1 s, the text at 3 s.
    layer->Settings.Opacity = 255;
    layer->Settings.KeyTime = 2 * Sec;
    layer->AddKey();
    layer->Settings.Opacity = 0;
    layer->Draw(frame, true, 1 * Sec);
    EXPECT_EQ(frame, before);
    EXPECT_EQ(layer->LastTime, 77);
    EXPECT_EQ(layer->Settings.Opacity, 0); // untouched before the first key
    layer->Draw(frame, true, 3 * Sec);
    EXPECT_EQ(layer->LastTime, 3 * Sec);
    EXPECT_EQ(layer->Settings.Opacity, 255);
    EXPECT_FALSE(Ink(frame).isNull());

    // Keys fading to 0: the frame at the last key is untouched again.
    layer->Settings.Opacity = 0;
    layer->Settings.KeyTime = 4 * Sec;
    layer->AddKey();
    QImage late = Frame(200, 100);
    layer->Draw(late, true, 4 * Sec);
    EXPECT_TRUE(Ink(late).isNull());
    EXPECT_EQ(layer->LastTime, 3 * Sec);
}

TEST(TextLayer, FontHeightIsTheCellHeight)
{
    TTextEngine engine;
    engine.SetFont(QStringLiteral("Arial"), false, false, 100);
    // The metric-compatible Arial: ascent 0.905 and descent 0.212 of the em,
    // so a cell of 100 pixels has an ascent of 81.
    EXPECT_NEAR(engine.Ascent(), 100 * 0.905 / 1.117, 0.5);
    engine.SetFont(QStringLiteral("Arial"), false, false, 50);
    EXPECT_NEAR(engine.Ascent(), 50 * 0.905 / 1.117, 0.5);
    EXPECT_FALSE(engine.FamilyInUse().isEmpty());
}

TEST(TextLayer, BlockMeasuresAndDrawnRect)
{
    auto layer = WhiteText({QStringLiteral("Wide first line"), QStringLiteral("short")});
    TMyTEXT_LAYER& s = layer->Settings;
    s.LineSpacing = 7;
    QImage frame = Frame(400, 200);
    layer->Draw(frame, true, 0);
    const int th = s.LineHeight, bw = s.BlockWidth;
    EXPECT_EQ(th, layer->FontCache.TextHeight(QStringLiteral("Wide first line")));
    EXPECT_EQ(bw, layer->FontCache.TextWidth(QStringLiteral("Wide first line")));
    EXPECT_GT(bw, layer->FontCache.TextWidth(QStringLiteral("short")));
    EXPECT_EQ(s.BlockHeight, 2 * th + 7);
    const double x0 = 40.0, y0 = 60.0; // 10 % and 30 %
    EXPECT_EQ(s.DrawnRect, (TDrawnRect{40, static_cast<int>(y0) - th, 40 + bw, static_cast<int>(y0) - th + 2 * th + 7}));
    // The ink lies in the rectangle (one pixel of anti-aliasing, and the
    // descenders of the last line below the block's ink height).
    const QRect ink = Ink(frame);
    EXPECT_GE(ink.left(), s.DrawnRect.Left - 1);
    EXPECT_LE(ink.right(), s.DrawnRect.Right + 1);
    EXPECT_GE(ink.top(), s.DrawnRect.Top - 1);
    EXPECT_LE(ink.left(), x0 + 3);
}

TEST(TextLayer, AlignmentOffsets)
{
    TMyTEXT_LAYER s;
    s.AlignLeft = false;
    s.AlignCenter = true;
    EXPECT_EQ(LineAlignOffset(s, 100, 61), 19); // integer half of 39
    EXPECT_EQ(LineAlignOffset(s, 100, 100), 0);
    s.AlignCenter = false;
    s.AlignRight = true;
    EXPECT_EQ(LineAlignOffset(s, 100, 61), 39);
    s.AlignRight = false;
    s.AlignLeft = true;
    EXPECT_EQ(LineAlignOffset(s, 100, 61), 0);

    // Drawn: right-aligned lines end at the same column.
    auto layer = WhiteText({QStringLiteral("Much longer line"), QStringLiteral("tiny")});
    layer->Settings.AlignLeft = false;
    layer->Settings.AlignRight = true;
    layer->Settings.LineSpacing = 20;
    QImage frame = Frame(400, 200);
    layer->Draw(frame, true, 0);
    const int th = layer->Settings.LineHeight;
    const int lh = th + 20;
    const QRect first = Ink(frame, 0, QRect(0, 60 - th - 2, 400, th + 4));
    const QRect second = Ink(frame, 0, QRect(0, 60 + lh - th - 2, 400, th + 4));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NEAR(first.right(), second.right(), 1);
    EXPECT_GT(second.left(), first.left() + 30);
}

TEST(TextLayer, RotationTurnsTheBlockCounterClockwiseAboutItsCentre)
{
    // Heavy on the left, light on the right: the ink's centre of mass tells
    // where the start of the line went.
    auto mass = [](const QImage& f) {
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x) {
                const double v = qRed(f.pixel(x, y));
                sx += v * x;
                sy += v * y;
                n += v;
            }
        return QPointF(sx / n, sy / n);
    };
    auto layer = WhiteText({QStringLiteral("WWWW..........")});
    layer->Settings.PosX = 50;
    layer->Settings.PosY = 50;
    QImage upright = Frame(300, 300);
    layer->Draw(upright, true, 0);
    const TMyTEXT_LAYER& s = layer->Settings;
    const QPointF centre(150 + s.BlockWidth / 2.0, 150 - s.LineHeight + s.LineHeight / 2.0);
    EXPECT_LT(mass(upright).x(), centre.x() - 10);

    layer->Settings.RotationTotal = 90;
    QImage turned = Frame(300, 300);
    layer->Draw(turned, true, 0);
    EXPECT_GT(mass(turned).y(), centre.y() + 10); // the start went down: counter-clockwise
    EXPECT_NEAR(mass(turned).x(), centre.x(), 4);
    // DrawnRect: the turned block's box, tall and narrow.
    EXPECT_GT(s.DrawnRect.Bottom - s.DrawnRect.Top, s.DrawnRect.Right - s.DrawnRect.Left);
    EXPECT_NEAR((s.DrawnRect.Left + s.DrawnRect.Right) / 2.0, centre.x(), 1.0);
}

TEST(TextLayer, OutlinedTextWithArcOnIsAnOrdinaryTurnedBlock)
{
    // The outline style wins over the arc; such a block turns rigidly and
    // keeps its DrawnRect current, exactly like outlined text without ArcOn.
    auto outlined = WhiteText({QStringLiteral("Outlined"), QStringLiteral("block")});
    auto withArc = WhiteText(outlined->Lines);
    for (TTextLayer* layer : {outlined.get(), withArc.get()}) {
        layer->Settings.StrokeOn = true;
        layer->Settings.StrokeWidth = 2;
        layer->Settings.RotationTotal = 30;
        layer->Settings.PosX = 40;
        layer->Settings.PosY = 50;
    }
    withArc->Settings.ArcOn = true;
    withArc->Settings.DrawnRect = {1, 2, 3, 4}; // what an earlier Draw left
    QImage a = Frame(300, 200), b = Frame(300, 200);
    outlined->Draw(a, true, 0);
    withArc->Draw(b, true, 0);
    EXPECT_FALSE(Ink(a).isNull());
    EXPECT_EQ(a, b);
    EXPECT_EQ(withArc->Settings.DrawnRect, outlined->Settings.DrawnRect);
}

TEST(TextLayer, AutoSizeFollowsTheFrame)
{
    auto layer = WhiteText({QStringLiteral("HHHH"), QStringLiteral("HH")});
    layer->Settings.AutoSize = true;
    layer->Settings.AutoFontRatio = 0.05;
    layer->Settings.AutoSpacingRatio = 0.1;
    QImage small = Frame(400, 200), large = Frame(800, 400);
    layer->Draw(small, true, 0);
    const int thSmall = layer->Settings.LineHeight;
    EXPECT_EQ(layer->Settings.BlockHeight, 2 * thSmall + 20);
    layer->Draw(large, true, 0);
    const int thLarge = layer->Settings.LineHeight;
    EXPECT_EQ(layer->Settings.BlockHeight, 2 * thLarge + 40);
    EXPECT_NEAR(thLarge, 2 * thSmall, 2);
}

// A horizontal scroll window of one line, opaque white text on black.
std::unique_ptr<TTextLayer> Scroller(bool vertical)
{
    auto layer = WhiteText({QStringLiteral("HHHH HHHH")});
    TMyTEXT_LAYER& s = layer->Settings;
    s.ScrollOn = true;
    s.ScrollDirection = vertical ? 1 : 0;
    s.ScrollLength = 300;
    s.ScrollSpeed = 50;
    s.PosX = 5;
    s.PosY = 20;
    return layer;
}

TEST(TextLayer, ScrollMovesOnePixelEveryScrollSpeedMilliseconds)
{
    auto layer = Scroller(false);
    layer->Settings.KeyTime = 1 * Sec;
    layer->AddKey();
    QImage a = Frame(500, 200), b = Frame(500, 200);
    layer->Draw(a, true, 1 * Sec + 8 * Sec); // 160 pixels in
    EXPECT_EQ(layer->LastTime, 9 * Sec);
    layer->Draw(b, true, 1 * Sec + 10 * Sec); // 2 s later: 40 more
    const QRect inkA = Ink(a), inkB = Ink(b);
    ASSERT_FALSE(inkA.isNull());
    ASSERT_FALSE(inkB.isNull());
    EXPECT_EQ(inkA.left() - inkB.left(), 40);
    // The window: at (round(X0), round(Y0 − TH)), window width wide.
    const TDrawnRect r = layer->Settings.DrawnRect;
    EXPECT_EQ(r.Left, 25);
    EXPECT_EQ(r.Top, 40 - layer->Settings.LineHeight);
    EXPECT_EQ(r.Right - r.Left, 300 + 10);
}

TEST(TextLayer, HorizontalScrollKeepsEveryLineInTheWindowWithoutAShadowOffset)
{
    // With ShadowOffset ≤ 0 the lines sit at the bottom of the window; the
    // last one ends there, so every line stays inside it.
    auto layer = Scroller(false);
    layer->Lines = QStringList{QStringLiteral("HHHH"), QStringLiteral("HHHH"), QStringLiteral("HHHH")};
    layer->Settings.ShadowOffset = 0;
    layer->Settings.LineSpacing = 8;
    QImage frame = Frame(500, 300);
    layer->Draw(frame, true, 6 * Sec); // 120 pixels in
    const TDrawnRect r = layer->Settings.DrawnRect;
    const int th = layer->Settings.LineHeight;
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < frame.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < frame.width(); ++x)
            ink += qRed(frame.pixel(x, y)) > 128;
        if (ink > 0 && !inBand)
            ++bands;
        inBand = ink > 0;
        if (ink > 0) {
            EXPECT_GE(y, r.Top - 5) << y;       // the window starts E above DrawnRect's top
            EXPECT_LT(y, r.Bottom - 5) << y;
        }
    }
    EXPECT_EQ(bands, 3);
    EXPECT_GT(th, 0);
}

TEST(TextLayer, DrawsTheSameOnAWorkerThread)
{
    // Render hooks run on worker threads: the glyph engine shapes and caches
    // there too.
    auto here = WhiteText({QStringLiteral("Thread safe text"), QStringLiteral("second line")});
    auto there = WhiteText({QStringLiteral("Thread safe text"), QStringLiteral("second line")});
    here->Settings.ShadowOn = there->Settings.ShadowOn = true;
    QImage a = Frame(300, 150), b = Frame(300, 150);
    here->Draw(a, true, 0);
    std::thread worker([&] { there->Draw(b, true, 0); });
    worker.join();
    EXPECT_EQ(a, b);
    EXPECT_FALSE(Ink(a).isNull());
}

TEST(TextLayer, ScrollWindowOutlineOnlyInTheEditor)
{
    auto layer = Scroller(false);
    const QRgb grey = qRgb(100, 100, 100);
    QImage final = Frame(500, 200, grey);
    layer->Draw(final, true, 0); // the text waits right of the window
    EXPECT_TRUE(Ink(final, grey).isNull());

    QImage editor = Frame(500, 200, grey);
    layer->Draw(editor, false, 0);
    const int th = layer->Settings.LineHeight;
    const QPoint corner(25, RoundHalfEvenInt(40.0 - th - 5));
    EXPECT_EQ(qRed(editor.pixel(corner)), 254);          // white dash, 255/256 of the way
    EXPECT_EQ(qRed(editor.pixel(corner + QPoint(5, 0))), 0); // black dash
    EXPECT_EQ(qRed(editor.pixel(corner + QPoint(10, 0))), 254);
    EXPECT_EQ(qRed(editor.pixel(corner + QPoint(0, -1))), 100); // outside the window
}

TEST(TextLayer, ScrollFadeRows)
{
    QImage mask(3, 200, QImage::Format_RGB32);
    mask.fill(QColor(255, 255, 255));
    ScrollFades(mask, true, true, true); // q = 50
    auto row = [&](int number) { return qBlue(mask.pixel(1, number - 1)); };
    EXPECT_EQ(row(1), 0);                            // fully transparent top row
    EXPECT_EQ(row(2), 255 - RoundHalfEvenInt(255 - 5.1));
    EXPECT_EQ(row(49), 255 - RoundHalfEvenInt(255 - 48 * 5.1));
    EXPECT_EQ(row(50), 255);                         // 49 rows at the top
    EXPECT_EQ(row(149), 255);
    EXPECT_EQ(row(150), 250);                        // 51 rows at the bottom, from round(255/50)
    EXPECT_EQ(row(151), 255 - RoundHalfEvenInt(2 * 5.1));
    EXPECT_EQ(row(199), 0);
    EXPECT_EQ(row(200), 0);
    EXPECT_EQ(qRed(mask.pixel(0, 150 - 1)), 250);    // every channel

    QImage columns(200, 2, QImage::Format_RGB32);
    columns.fill(QColor(255, 255, 255));
    ScrollFades(columns, false, false, true);
    EXPECT_EQ(qGreen(columns.pixel(0, 1)), 0);
    EXPECT_EQ(qGreen(columns.pixel(48, 1)), 255 - RoundHalfEvenInt(255 - 48 * 5.1));
    EXPECT_EQ(qGreen(columns.pixel(199, 1)), 255);
}

TEST(TextLayer, VerticalScrollLoopRepeatsAtTheBlockPitch)
{
    auto layer = Scroller(true);
    layer->Settings.LineSpacing = 6;
    layer->Settings.ScrollLength = 400;
    layer->Settings.ScrollLoop = true;
    QImage frame = Frame(300, 600);
    layer->Draw(frame, true, 3600 * Sec); // long after the first pass
    const int pitch = layer->Settings.LineHeight + 6; // N × LH with one line
    const TDrawnRect r = layer->Settings.DrawnRect;
    // Ink per row inside the window repeats with the pitch.
    auto rowInk = [&](int y) {
        int n = 0;
        for (int x = r.Left; x < r.Right; ++x)
            n += qRed(frame.pixel(x, y));
        return n;
    };
    int inkRows = 0;
    for (int y = r.Top + 20; y + pitch < r.Bottom - 20; ++y) {
        EXPECT_EQ(rowInk(y), rowInk(y + pitch)) << y;
        inkRows += rowInk(y) > 0;
    }
    EXPECT_GT(inkRows, 100);

    layer->Settings.ScrollLoop = false;
    QImage once = Frame(300, 600);
    layer->Draw(once, true, 3600 * Sec);
    EXPECT_TRUE(Ink(once).isNull()); // gone without the loop
}

struct ShadowCase {
    bool tile;
    int opacity;
    bool shadowSeen;
};

TEST(TextLayer, HalfMaskShadowVanishesBelowOpacity128)
{
    const ShadowCase cases[] = {{false, 120, false}, {false, 255, true}, {true, 120, false}, {true, 255, true}};
    for (const auto& c : cases) {
        auto layer = Scroller(false);
        // Thin stems far apart: the shadows do not touch the text, whose
        // anti-aliased edges over a shadow would mix the two colours.
        layer->Lines = QStringList{QStringLiteral("I       I")};
        TMyTEXT_LAYER& s = layer->Settings;
        s.TextColor = clRed;
        s.ShadowOn = true;
        s.ShadowColor = 0x00FF00; // green
        s.ShadowOffset = 6;
        s.Tile = c.tile;
        s.Opacity = c.opacity;
        QImage frame = Frame(500, 300);
        layer->Draw(frame, true, 8 * Sec);
        int green = 0, red = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                green = std::max(green, qGreen(frame.pixel(x, y)));
                red = std::max(red, qRed(frame.pixel(x, y)));
            }
        EXPECT_GT(red, 0) << c.tile << " " << c.opacity;
        EXPECT_EQ(green > 0, c.shadowSeen) << c.tile << " " << c.opacity;
    }
}

TEST(TextLayer, TileIgnoresThePositionAndTurnsClockwise)
{
    auto layer = WhiteText({QStringLiteral("Tile"), QStringLiteral("text")});
    layer->Settings.Tile = true;
    layer->Settings.TileSpacing = 9;
    const int w = 161, h = 121;
    QImage a = Frame(w, h), b = Frame(w, h);
    layer->Draw(a, true, 0);
    layer->Settings.PosX = 77;
    layer->Settings.PosY = 3;
    layer->Draw(b, true, 0);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(Ink(a).isNull());
    EXPECT_EQ(layer->Settings.DrawnRect, TDrawnRect{}); // not changed in tile mode

    // The canvas turns about the frame centre (w div 2, h div 2).
    const int cx = w / 2, cy = h / 2;
    layer->Settings.RotationTotal = 180;
    QImage half = Frame(w, h);
    layer->Draw(half, true, 0);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            ASSERT_EQ(half.pixel(x, y), a.pixel(2 * cx - x, 2 * cy - y)) << x << "," << y;

    // +90: what was right of the centre shows below it (clockwise).
    layer->Settings.RotationTotal = 90;
    QImage quarter = Frame(w, h);
    layer->Draw(quarter, true, 0);
    for (int dy = -50; dy <= 50; ++dy)
        for (int dx = -50; dx <= 50; ++dx)
            ASSERT_EQ(quarter.pixel(cx - dy, cy + dx), a.pixel(cx + dx, cy + dy)) << dx << "," << dy;
}

TEST(TextLayer, TilePeriodIsTheBlockPlusSpacing)
{
    auto layer = WhiteText({QStringLiteral("Ab")});
    layer->Settings.Tile = true;
    layer->Settings.TileSpacing = 12;
    layer->Settings.LineSpacing = 4;
    QImage frame = Frame(300, 200);
    layer->Draw(frame, true, 0);
    const int bw = layer->FontCache.TextWidth(QStringLiteral("Ab"));
    const int th = layer->FontCache.TextHeight(QStringLiteral("Ab"));
    const int px = bw + 6 + 12, py = (th + 4) + 6 + 12;
    for (int y = 0; y + py < frame.height(); ++y)
        for (int x = 0; x + px < frame.width(); ++x) {
            ASSERT_EQ(frame.pixel(x, y), frame.pixel(x + px, y)) << x << "," << y;
            ASSERT_EQ(frame.pixel(x, y), frame.pixel(x, y + py)) << x << "," << y;
        }
}

TEST(TextLayer, ArcTextFollowsTheEllipse)
{
    auto layer = WhiteText({QStringLiteral("Round and round the text goes")});
    TMyTEXT_LAYER& s = layer->Settings;
    s.ArcOn = true;
    s.ArcRadiusX = 80;
    s.ArcRadiusY = 80;
    s.FontSize = 16;
    s.PosX = 50;
    s.PosY = 50;
    QImage frame = Frame(300, 300);
    layer->Draw(frame, true, 0);
    EXPECT_EQ(s.DrawnRect, (TDrawnRect{70, 70, 230, 230}));
    // The glyphs hang outside the circle, their tops on it.
    int quadrants[4] = {0, 0, 0, 0};
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            if (qRed(frame.pixel(x, y)) > 128) {
                const double r = std::hypot(x - 150.0, y - 150.0);
                EXPECT_GT(r, 80 - 2.5) << x << "," << y;
                EXPECT_LT(r, 80 + 16 + 2.5) << x << "," << y;
                ++quadrants[(x > 150) + 2 * (y > 150)];
            }
    for (int q : quadrants)
        EXPECT_GT(q, 20);
}

// The largest difference of any channel between two frames.
int MaxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

TEST(TextLayer, KeptPicturesMatchFreshDrawing)
{
    // One layer drawn frame after frame (still, then moved, then changed)
    // against a fresh layer drawn once in the same state each time.
    auto kept = WhiteText({QStringLiteral("Kept picture"), QStringLiteral("second")});
    kept->Settings.ShadowOn = true;
    kept->Settings.StrokeOn = true;
    kept->Settings.StrokeFill = true;
    kept->Settings.Opacity = 200;
    const QRgb grey = qRgb(60, 90, 120);
    auto compare = [&](int tolerance, const char* what) {
        auto fresh = WhiteText(kept->Lines);
        fresh->Settings = kept->Settings;
        QImage a = Frame(300, 150, grey), b = Frame(300, 150, grey);
        kept->Draw(a, true, 0);
        fresh->Draw(b, true, 0);
        EXPECT_LE(MaxDifference(a, b), tolerance) << what;
        EXPECT_FALSE(Ink(a, grey).isNull()) << what;
    };
    compare(0, "first frame");
    compare(2, "still: the kept picture");
    compare(2, "still again");
    kept->Settings.PosX += 0.1; // 0.3 pixel: stamped at the nearest quarter
    compare(40, "moved");
    kept->Settings.PosX += 2.5;
    compare(40, "moved again");
    kept->Lines = QStringList{QStringLiteral("Other text")};
    compare(0, "new text");
    compare(2, "new text, still");
    kept->Settings.TextColor = clRed;
    compare(0, "new colour");
}

TEST(TextLayer, OversizedWindowsAndTilesDrawNothingAndDoNotCrash)
{
    auto layer = Scroller(false);
    layer->Settings.ScrollLength = 1e15; // a window that cannot be made
    QImage frame = Frame(200, 100);
    layer->Draw(frame, true, 5 * Sec);
    EXPECT_TRUE(Ink(frame).isNull());

    auto tile = WhiteText({QStringLiteral("x")});
    tile->Settings.Tile = true;
    tile->Settings.ArcOn = true;
    tile->Settings.ArcRadiusX = 2147483647;
    tile->Settings.ArcRadiusY = 2147483647;
    tile->Draw(frame, true, 0);
    EXPECT_TRUE(Ink(frame).isNull());
}

TEST(ArcPath, AnglesQuartersAndDirection)
{
    // Equal angles: the whole ellipse; Bézier quarters stay on the circle.
    const QPolygonF whole = ArcPolyline(0, 0, 100, 100, 30, 30);
    EXPECT_NEAR(QLineF(whole.first(), whole.last()).length(), 0.0, 1e-6);
    for (const QPointF& p : whole)
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 100.0, 0.05);

    // New-layer angles: from just below the left end, through the bottom.
    const QPolygonF round = ArcPolyline(0, 0, 100, 60, 180, -179);
    EXPECT_LT(round.first().x(), -99.0);
    EXPECT_GT(round.first().y(), 0.0);
    EXPECT_GT(round[round.size() / 4].y(), 30.0);  // a quarter in: the bottom
    EXPECT_GT(round[round.size() / 2].x(), 90.0);  // half-way: the right end
    EXPECT_LT(round[3 * round.size() / 4].y(), -30.0); // then the top

    // Polar angles meet the ellipse in their own direction.
    const QPolygonF part = ArcPolyline(0, 0, 200, 100, 45, 0);
    EXPECT_NEAR(part.first().x(), 200.0, 1e-9);
    EXPECT_NEAR(part.last().x(), -part.last().y(), 1e-6);
    EXPECT_NEAR(part.last().x(), 1.0 / std::sqrt(1.0 / 40000 + 1.0 / 10000), 1e-6);
}

} // namespace
