// Picture layers: loading with alpha, animation timing, sizing, blend modes,
// tiling and rotation, checked on pixels and rectangles of frames made here.
#include "tests/watermark/test_gif.h"
#include "services/worker_pool.h"
#include "watermark/layers/apng_reader.h"
#include "watermark/layers/blend_mode.h"
#include "watermark/layers/gif_delays.h"
#include "watermark/layers/image_frame_source.h"
#include "watermark/layers/image_layer.h"
#include "watermark/layers/image_packed_blend.h"
#include "watermark/layers/masked_blend.h"
#include "watermark/layers/image_scaling.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// A minimal animated PNG writer (Qt writes still PNGs only): every frame is
// saved by Qt as a PNG of its own, whose image data becomes the frame's
// data chunks. Frames are ARGB32, so all share the RGBA header.
struct TApngFrame {
    QImage Picture; // Format_ARGB32
    QPoint At;
    int DelayNum = 10, DelayDen = 100;
    int Dispose = 0, Blend = 0;
};

uint32_t PngCrc(const QByteArray& bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        c ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

QByteArray MakeApng(QSize canvas, const std::vector<TApngFrame>& frames, bool defaultIsFrame = true)
{
    auto be32 = [](QByteArray& b, uint32_t v) {
        b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    };
    auto be16 = [](QByteArray& b, int v) { b.append(char(v >> 8)).append(char(v)); };
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    auto chunk = [&](const char* type, const QByteArray& data) {
        be32(out, uint32_t(data.size()));
        const QByteArray body = QByteArray(type, 4) + data;
        out += body;
        be32(out, PngCrc(body));
    };
    // The image data of a still PNG that Qt writes.
    auto idat = [](const QImage& picture) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        QByteArray data;
        for (qsizetype pos = 8; pos + 12 <= png.size();) {
            const auto* p = reinterpret_cast<const uint8_t*>(png.constData() + pos);
            const qsizetype n = qsizetype(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
            if (png.mid(pos + 4, 4) == "IDAT")
                data += png.mid(pos + 8, n);
            pos += 12 + n;
        }
        return data;
    };
    QByteArray ihdr;
    be32(ihdr, uint32_t(canvas.width()));
    be32(ihdr, uint32_t(canvas.height()));
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0)); // RGBA 8-bit
    chunk("IHDR", ihdr);
    QByteArray actl;
    be32(actl, uint32_t(frames.size()));
    be32(actl, 0);
    chunk("acTL", actl);
    uint32_t sequence = 0;
    auto fctl = [&](const TApngFrame& f) {
        QByteArray d;
        be32(d, sequence++);
        be32(d, uint32_t(f.Picture.width()));
        be32(d, uint32_t(f.Picture.height()));
        be32(d, uint32_t(f.At.x()));
        be32(d, uint32_t(f.At.y()));
        be16(d, f.DelayNum);
        be16(d, f.DelayDen);
        d.append(char(f.Dispose)).append(char(f.Blend));
        chunk("fcTL", d);
    };
    if (defaultIsFrame) {
        fctl(frames[0]);
        chunk("IDAT", idat(frames[0].Picture));
    } else {
        // A default picture that is not part of the animation.
        QImage still(canvas, QImage::Format_ARGB32);
        still.fill(qRgba(1, 2, 3, 255));
        chunk("IDAT", idat(still));
    }
    for (size_t i = defaultIsFrame ? 1 : 0; i < frames.size(); ++i) {
        fctl(frames[i]);
        QByteArray d;
        be32(d, sequence++);
        chunk("fdAT", d + idat(frames[i].Picture));
    }
    chunk("IEND", QByteArray());
    return out;
}

QImage Filled(int w, int h, QRgb c)
{
    QImage p(w, h, QImage::Format_ARGB32);
    p.fill(c);
    return p;
}

const std::vector<QRgb> FiveColours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                       qRgb(255, 255, 0), qRgb(0, 255, 255)};

QImage Frame(int w, int h, QRgb c)
{
    QImage f(w, h, QImage::Format_RGB32);
    f.fill(c);
    return f;
}

// Channels equal within tol (the blend reaches 255/256 of the way).
::testing::AssertionResult Near(QRgb actual, QRgb expected, int tol = 1)
{
    if (std::abs(qRed(actual) - qRed(expected)) <= tol &&
        std::abs(qGreen(actual) - qGreen(expected)) <= tol &&
        std::abs(qBlue(actual) - qBlue(expected)) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << QColor(actual).name().toStdString() << " is not " << QColor(expected).name().toStdString();
}

class ImageLayerTest : public ::testing::Test {
protected:
    QString Save(const QImage& image, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    QString SaveBytes(const QByteArray& bytes, const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString Gif(int delay = 10) { return SaveBytes(MakeGif(8, 6, FiveColours, delay), "anim.gif"); }
    // A layer of a file, placed at the frame's top-left corner.
    std::unique_ptr<TImageLayer> Layer(const QString& file)
    {
        auto layer = std::make_unique<TImageLayer>(QImage(), file, QImage());
        layer->Settings.PosX = 0;
        layer->Settings.PosY = 0;
        return layer;
    }
    QTemporaryDir dir;
};

} // namespace

TEST(ImageSizing, PercentSquaredAboveHundredAutoSizeAndMinimum)
{
    struct Case {
        int pw, ph, frameW;
        bool autoSize;
        double rel;
        int wp, hp, w, h;
    } cases[] = {
        {200, 100, 1920, false, 0, 150, 100, 450, 100}, // 1.5² = 2.25
        {200, 100, 1920, false, 0, 200, 50, 800, 50},
        {200, 100, 1920, false, 0, 100, 100, 200, 100},
        {200, 100, 1920, false, 0, 0, 100, 1, 100},     // 0 becomes 1
        {200, 100, 1920, false, 0, 0, 0, 1, 1},
        {400, 300, 1000, true, 0.25, 7, 7, 250, 188},   // width from the frame, own aspect
    };
    for (const Case& c : cases) {
        const QSize s = ScaledPictureSize(c.pw, c.ph, c.frameW, c.autoSize, c.rel, c.wp, c.hp);
        EXPECT_EQ(s, QSize(c.w, c.h)) << c.wp << "/" << c.hp << " auto " << c.autoSize;
    }
}

TEST(ImageSizing, BilinearResizeKeepsFlatColoursAndInterpolates)
{
    QImage p(2, 1, QImage::Format_BGR888);
    p.setPixel(0, 0, qRgb(0, 0, 0));
    p.setPixel(1, 0, qRgb(200, 100, 40));
    const QImage r = BilinearResize(p, 8, 3);
    ASSERT_EQ(r.size(), QSize(8, 3));
    EXPECT_EQ(r.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(r.pixel(7, 1), qRgb(200, 100, 40));
    const int mid = qRed(r.pixel(4, 1));
    EXPECT_GT(mid, 60);
    EXPECT_LT(mid, 140);
    EXPECT_LE(qRed(r.pixel(3, 1)), qRed(r.pixel(4, 1))); // monotone along the ramp
    EXPECT_EQ(BilinearResize(p, 2, 1), p);
}

TEST(BlendModes, FormulasOfTheNineModes)
{
    struct Case {
        int mode, s, d, expected;
    } cases[] = {
        {bmNormal, 10, 200, 10},       {bmLinearDodge, 100, 200, 255}, {bmLinearDodge, 10, 20, 30},
        {bmLinearBurn, 100, 100, 0},   {bmLinearBurn, 200, 100, 45},   {bmMultiply, 255, 77, 77},
        {bmMultiply, 128, 100, 50},    {bmScreen, 0, 77, 77},          {bmScreen, 128, 100, 178},
        {bmLighten, 30, 40, 40},       {bmDarken, 30, 40, 30},         {bmExclusion, 255, 255, 2},
        {bmExclusion, 128, 100, 128},  {bmDifference, 30, 100, 70},    {bmDifference, 100, 30, 70},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendChannel(c.mode, uint8_t(c.s), uint8_t(c.d)), c.expected) << "mode " << c.mode;
        if (const uint8_t* t = BlendModeTable(c.mode)) {
            EXPECT_EQ(t[c.s * 256 + c.d], c.expected) << "table of mode " << c.mode;
        }
    }
    EXPECT_EQ(BlendModeTable(bmNormal), nullptr);
}

TEST_F(ImageLayerTest, GifFramesAndDelaysReadInAnyOrder)
{
    const QString file = Gif(10);
    TImageFrameSource source;
    TPictureFrame f;
    ASSERT_TRUE(source.Load(file, 3, f));
    EXPECT_EQ(f.FrameCount, 5);
    EXPECT_EQ(f.FrameDelay, 10);
    EXPECT_EQ(f.Picture.format(), QImage::Format_BGR888);
    EXPECT_EQ(f.Picture.pixel(2, 2), FiveColours[3]);
    EXPECT_EQ(f.Mask.pixel(2, 2), qRgb(255, 255, 255));
    ASSERT_TRUE(source.Load(file, 1, f)); // backwards: the file is read again
    EXPECT_EQ(f.Picture.pixel(0, 0), FiveColours[1]);
    ASSERT_TRUE(source.Load(file, 4, f));
    EXPECT_EQ(f.Picture.pixel(7, 5), FiveColours[4]);
    EXPECT_FALSE(source.Load(file, 5, f)); // no such frame: nothing changes
    EXPECT_EQ(f.Picture.pixel(7, 5), FiveColours[4]);

    const QString fast = SaveBytes(MakeGif(4, 4, FiveColours, 2), "fast.gif");
    ASSERT_TRUE(source.Load(fast, 0, f));
    EXPECT_EQ(f.FrameDelay, 3); // at least 3 hundredths
}

// Qt reports 100 ms for a GIF frame asking for 0 or 1 hundredth; the layer
// takes the file's own delay with its floor of 3 hundredths.
TEST_F(ImageLayerTest, GifDelayIsTheFilesOwnWithItsFloor)
{
    struct Case {
        int delay, expected;
    };
    for (const Case c : {Case{0, 3}, Case{1, 3}, Case{3, 3}, Case{7, 7}, Case{25, 25}}) {
        const QString file = SaveBytes(MakeGif(4, 4, FiveColours, c.delay), QStringLiteral("d%1.gif").arg(c.delay));
        TImageFrameSource source;
        TPictureFrame f;
        ASSERT_TRUE(source.Load(file, 2, f));
        EXPECT_EQ(f.FrameDelay, c.expected) << "delay " << c.delay;
        TImageLayer layer(QImage(), file, QImage());
        EXPECT_EQ(layer.FrameDelay, c.expected) << "delay " << c.delay;
    }
    // Frames that ask for 1 hundredth run at 3: 0.1 s later frame 3 shows.
    TImageLayer fast(QImage(), SaveBytes(MakeGif(4, 4, FiveColours, 1), "fast1.gif"), QImage());
    QImage frame(8, 8, QImage::Format_RGB32);
    frame.fill(Qt::black);
    fast.Draw(frame, true, 90000);
    EXPECT_EQ(fast.FrameIndex, 3);

    // The delays are read per frame; a frame without a control block is −1,
    // and what is not a GIF gives nothing.
    QByteArray two = MakeGif(2, 2, {qRgb(1, 2, 3), qRgb(4, 5, 6)}, 1);
    EXPECT_EQ(GifFrameDelays(two), (std::vector<int>{1, 1}));
    EXPECT_TRUE(GifFrameDelays(QByteArray("\x89PNG\r\n\x1a\n0000000000")).empty());
    EXPECT_EQ(GifFrameDelays(two.left(two.size() - 20)), (std::vector<int>{1})); // cut short
}

TEST_F(ImageLayerTest, AlphaBecomesGreyMaskOverWhite)
{
    QImage p(4, 1, QImage::Format_ARGB32);
    p.setPixel(0, 0, qRgba(255, 0, 0, 255));
    p.setPixel(1, 0, qRgba(255, 0, 0, 0));
    p.setPixel(2, 0, qRgba(0, 0, 0, 128));
    p.setPixel(3, 0, qRgba(0, 0, 255, 255));
    const auto layer = Layer(Save(p, "alpha.png"));
    EXPECT_EQ(layer->Picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(layer->Picture.pixel(1, 0), qRgb(255, 255, 255)); // transparent: white canvas
    EXPECT_EQ(layer->Picture.pixel(2, 0), qRgb(127, 127, 127));
    EXPECT_EQ(layer->Mask.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(layer->Mask.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(layer->Mask.pixel(2, 0), qRgb(128, 128, 128));
    EXPECT_FALSE(layer->Animated);
    EXPECT_EQ(layer->FrameCount, 1);

    QImage f = Frame(10, 10, qRgb(0, 200, 0));
    layer->Draw(f, true, 0);
    EXPECT_TRUE(Near(f.pixel(0, 0), qRgb(254, 1, 0)));   // opaque red over green
    EXPECT_EQ(f.pixel(1, 0), qRgb(0, 200, 0));           // the video shows through
    EXPECT_TRUE(Near(f.pixel(3, 0), qRgb(0, 1, 254)));
    EXPECT_EQ(f.pixel(4, 0), qRgb(0, 200, 0));           // beside the picture
}

TEST_F(ImageLayerTest, PictureWithoutAlphaIsOpaqueEverywhere)
{
    QImage p(6, 4, QImage::Format_RGB32);
    p.fill(qRgb(10, 20, 250));
    const auto layer = Layer(Save(p, "plain.jpg"));
    ASSERT_EQ(layer->Mask.size(), QSize(6, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(layer->Mask.pixel(x, y), qRgb(255, 255, 255));
    QImage f = Frame(10, 10, qRgb(200, 200, 200));
    layer->Draw(f, true, 0);
    EXPECT_TRUE(Near(f.pixel(5, 3), layer->Picture.pixel(5, 3), 2));
    EXPECT_EQ(f.pixel(6, 3), qRgb(200, 200, 200));
}

TEST_F(ImageLayerTest, SizeFromPercentKeysAndDrawnRect)
{
    QImage p(200, 100, QImage::Format_RGB32);
    p.fill(qRgb(255, 255, 255));
    auto layer = Layer(Save(p, "wide.png"));
    layer->Settings.PosX = 10; // 64 px on a 640 frame
    layer->Settings.PosY = 10; // 48 px on a 480 frame
    layer->Settings.WidthPct = 150;
    QImage f = Frame(640, 480, qRgb(0, 0, 0));
    layer->Draw(f, true, 0);
    EXPECT_EQ(layer->Settings.ScaledWidth, 450);
    EXPECT_EQ(layer->Settings.ScaledHeight, 100);
    EXPECT_EQ(layer->Settings.DrawnRect, (TDrawnRect{64, 48, 514, 148}));
    EXPECT_TRUE(Near(f.pixel(513, 147), qRgb(255, 255, 255)));
    EXPECT_EQ(f.pixel(514, 147), qRgb(0, 0, 0));
    EXPECT_EQ(f.pixel(513, 148), qRgb(0, 0, 0));

    layer->Settings.WidthPct = 0;
    f = Frame(640, 480, qRgb(0, 0, 0));
    layer->Draw(f, true, 0);
    EXPECT_EQ(layer->Settings.ScaledWidth, 1);
    EXPECT_TRUE(Near(f.pixel(64, 60), qRgb(255, 255, 255)));
    EXPECT_EQ(f.pixel(65, 60), qRgb(0, 0, 0));

    // Keys: not drawn before the first, sizes interpolated between them.
    layer->Settings.WidthPct = 100;
    layer->Settings.KeyTime = 1'000'000;
    layer->AddKey();
    layer->Settings.WidthPct = 50;
    layer->Settings.KeyTime = 3'000'000;
    layer->AddKey();
    f = Frame(640, 480, qRgb(0, 0, 0));
    layer->Settings.ScaledWidth = -7;
    layer->Draw(f, true, 500'000);
    EXPECT_EQ(layer->Settings.ScaledWidth, -7);
    EXPECT_EQ(f.pixel(100, 100), qRgb(0, 0, 0));
    layer->Draw(f, true, 2'000'000);
    EXPECT_EQ(layer->Settings.WidthPct, 75);
    EXPECT_EQ(layer->Settings.ScaledWidth, 150);
}

TEST_F(ImageLayerTest, AnimationFollowsFirstKeyAndStopsOrLoops)
{
    struct Case {
        bool loop;
        int64_t sinceKey; // microseconds after the first key
        int frame;
    } cases[] = {
        {false, 0, 0},       {false, 100'000, 1}, {false, 240'000, 2}, {false, 400'000, 4},
        {false, 500'000, 4}, {false, 700'000, 4}, {true, 400'000, 4},  {true, 500'000, 0},
        {true, 700'000, 2},  {true, 1'240'000, 2},
    };
    const QString file = Gif(10);
    for (const Case& c : cases) {
        auto layer = Layer(file);
        ASSERT_TRUE(layer->Animated);
        ASSERT_EQ(layer->FrameCount, 5);
        ASSERT_EQ(layer->FrameDelay, 10);
        layer->KeepLooping = c.loop;
        layer->Settings.KeyTime = 2'000'000;
        layer->AddKey();
        QImage f = Frame(20, 20, qRgb(0, 0, 0));
        // Walk through the frames up to the time, as playback does.
        for (int64_t t = 0; t <= c.sinceKey; t += 100'000)
            layer->Draw(f, true, 2'000'000 + t);
        layer->Draw(f, true, 2'000'000 + c.sinceKey);
        EXPECT_EQ(layer->FrameIndex, c.frame) << "loop " << c.loop << " at " << c.sinceKey;
        EXPECT_TRUE(Near(f.pixel(3, 3), FiveColours[c.frame]));
    }
}

TEST_F(ImageLayerTest, MissingUnreadableOrVanishedFileKeepsWhatItHas)
{
    QImage given(3, 2, QImage::Format_RGB32);
    given.fill(qRgb(1, 2, 3));
    QImage givenMask(3, 2, QImage::Format_RGB32);
    givenMask.fill(qRgb(128, 128, 128));
    for (const QString& file : {QString(), dir.filePath("none.png"),
                                SaveBytes("not a picture at all", "broken.png")}) {
        TImageLayer layer(given, file, givenMask);
        EXPECT_EQ(layer.Picture.size(), QSize(3, 2)) << file.toStdString();
        EXPECT_EQ(layer.Picture.pixel(2, 1), qRgb(1, 2, 3));
        EXPECT_EQ(layer.Mask.pixel(2, 1), qRgb(128, 128, 128));
        EXPECT_FALSE(layer.LoadFrame(0));
        EXPECT_EQ(layer.Picture.pixel(2, 1), qRgb(1, 2, 3));
    }

    const QString file = Gif(10);
    auto layer = Layer(file);
    ASSERT_TRUE(QFile::remove(file));
    QImage f = Frame(20, 20, qRgb(0, 0, 0));
    layer->Draw(f, true, 200'000);
    EXPECT_EQ(layer->FrameIndex, 0);
    EXPECT_TRUE(Near(f.pixel(3, 3), FiveColours[0]));
}

TEST_F(ImageLayerTest, BlendModesAgainstTheVideo)
{
    QImage white(4, 4, QImage::Format_RGB32);
    white.fill(qRgb(255, 255, 255));
    QImage black(4, 4, QImage::Format_RGB32);
    black.fill(qRgb(0, 0, 0));
    const QString whiteFile = Save(white, "white.png"), blackFile = Save(black, "black.png");
    struct Case {
        QString file;
        int mode;
        QRgb expected; // over the video colour (30, 140, 220)
    } cases[] = {
        {whiteFile, bmMultiply, qRgb(30, 140, 220)},   // white leaves the video
        {blackFile, bmScreen, qRgb(30, 140, 220)},     // black leaves the video
        {blackFile, bmLighten, qRgb(30, 140, 220)},
        {whiteFile, bmDarken, qRgb(30, 140, 220)},
        {whiteFile, bmDifference, qRgb(225, 115, 35)}, // 255 - d, at 255/256
        {whiteFile, bmNormal, qRgb(254, 254, 254)},
    };
    for (const Case& c : cases) {
        auto layer = Layer(c.file);
        layer->Settings.BlendMode = c.mode;
        QImage f = Frame(8, 8, qRgb(30, 140, 220));
        layer->Draw(f, true, 0);
        EXPECT_TRUE(Near(f.pixel(1, 1), c.expected)) << "mode " << c.mode;
        EXPECT_EQ(f.pixel(5, 5), qRgb(30, 140, 220));
    }
}

TEST_F(ImageLayerTest, TiledLayerCoversTheFrameAndIsNeverHit)
{
    QImage p(10, 10, QImage::Format_RGB32);
    p.fill(qRgb(255, 0, 0));
    for (double rotation : {0.0, 30.0}) {
        auto layer = Layer(Save(p, "tile.png"));
        layer->Settings.Tile = true;
        layer->Settings.TileSpacing = 5;
        layer->Settings.RotationTotal = int64_t(rotation);
        QImage f = Frame(160, 120, qRgb(0, 0, 0));
        layer->Draw(f, true, 0);
        const TDrawnRect r = layer->Settings.DrawnRect;
        EXPECT_EQ(r, (TDrawnRect{-100, -100, -10, -10}));
        // No frame pixel lies in the rectangle the editor hit-tests with.
        EXPECT_TRUE(r.Right < 0 && r.Bottom < 0);
        int red = 0, video = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                const QRgb c = f.pixel(x, y);
                red += qRed(c) > 250 && qGreen(c) == 0;
                video += c == qRgb(0, 0, 0);
            }
        // Tiles of 10 with gaps of 5: about 4/9 of the frame is picture,
        // everywhere on the frame, turned or not.
        EXPECT_GT(red, 160 * 120 * 3 / 10) << rotation;
        EXPECT_GT(video, 160 * 120 * 3 / 10) << rotation;
        if (rotation == 0.0) {
            // The canvas of the diagonal (200) sits centred, its corner at
            // (-20, -40); with a period of 15, frame column 0 is canvas
            // column 20 (inside a tile), frame row 0 canvas row 40 (a gap).
            EXPECT_EQ(f.pixel(0, 0), qRgb(0, 0, 0));
            EXPECT_TRUE(Near(f.pixel(0, 5), qRgb(255, 0, 0)));
            EXPECT_EQ(f.pixel(5, 5), qRgb(0, 0, 0));
            EXPECT_TRUE(Near(f.pixel(10, 5), qRgb(255, 0, 0)));
        }
    }
}

TEST_F(ImageLayerTest, RotationTurnsAboutTheCentre)
{
    // Left half red, right half blue; turned 90 degrees counter-clockwise
    // the blue half comes on top.
    QImage p(40, 20, QImage::Format_RGB32);
    p.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            p.setPixel(x, y, qRgb(0, 0, 255));
    auto layer = Layer(Save(p, "halves.png"));
    layer->Settings.PosX = 40; // x 40 on 100
    layer->Settings.PosY = 40; // y 40 on 100
    layer->Settings.RotationTotal = 90;
    QImage f = Frame(100, 100, qRgb(0, 0, 0));
    layer->Draw(f, true, 0);
    // Centre (60, 50); turned, the box is 20 wide and 40 high about it.
    EXPECT_EQ(layer->Settings.DrawnRect, (TDrawnRect{50, 30, 70, 70}));
    EXPECT_TRUE(Near(f.pixel(60, 35), qRgb(0, 0, 255), 2));
    EXPECT_TRUE(Near(f.pixel(60, 65), qRgb(255, 0, 0), 2));
    EXPECT_EQ(f.pixel(45, 50), qRgb(0, 0, 0));  // left of the turned picture
    EXPECT_EQ(f.pixel(90, 50), qRgb(0, 0, 0));  // where the unturned one ended
    EXPECT_EQ(f.pixel(60, 25), qRgb(0, 0, 0));
}

// The fast Normal-mode path against the shared masked blend: the plain
// placement is the same arithmetic, the turned one samples with 8-bit
// weights and may differ by a step or two.
TEST(PackedBlend, MatchesTheSharedMaskedBlend)
{
    std::srand(7);
    QImage colour(37, 23, QImage::Format_BGR888), grey(37, 23, QImage::Format_Grayscale8);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37 * 3; ++x)
            colour.scanLine(y)[x] = uchar(std::rand());
        for (int x = 0; x < 37; ++x)
            grey.scanLine(y)[x] = uchar(x < 3 ? 0 : std::rand()); // a clear band as well
    }
    QImage video(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            video.setPixel(x, y, qRgb(std::rand() & 255, std::rand() & 255, std::rand() & 255));
    const TPackedPicture packed = PackPicture(colour, grey);

    auto maxDiff = [](const QImage& a, const QImage& b) {
        int m = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                m = std::max({m, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
            }
        return m;
    };
    for (int opacity : {255, 200, 1}) {
        for (QPoint at : {QPoint(5, 4), QPoint(-10, -6), QPoint(40, 30)}) {
            QImage shared = video, fast = video;
            MaskedBlend(shared, at.x(), at.y(), colour, grey, opacity);
            PackedBlend(fast, at.x(), at.y(), packed, QRect(0, 0, 37, 23), opacity);
            EXPECT_EQ(fast, shared) << opacity << " at " << at.x() << "," << at.y();
        }
        for (double angle : {30.0, -75.0, 180.0}) {
            QImage shared = video, fast = video;
            RotatedMaskedBlend(shared, colour, grey, opacity, angle, QPointF(30, 20), QPointF(18, 11));
            PackedRotatedBlend(fast, packed, TPackedCanvas::Plain(37, 23), opacity, angle, QPointF(30, 20),
                               QPointF(18, 11));
            EXPECT_LE(maxDiff(fast, shared), 2) << opacity << " turned " << angle;
            if (opacity == 255) {
                EXPECT_NE(fast, video);
            }

            TTiling tiling{45, 30, 90, 90};
            QImage sharedTiles = video, fastTiles = video;
            TiledRotatedMaskedBlend(sharedTiles, colour, grey, tiling, opacity, angle, QPointF(30, 20),
                                    QPointF(45, 45));
            PackedRotatedBlend(fastTiles, packed, TPackedCanvas::Tiled(37, 23, 45, 30, 90, 90), opacity, angle,
                               QPointF(30, 20), QPointF(45, 45));
            EXPECT_LE(maxDiff(fastTiles, sharedTiles), 2) << opacity << " tiles turned " << angle;
            if (opacity == 255) {
                EXPECT_NE(fastTiles, video);
            }
        }
    }
}

// The 32-bit frames of the hooks take the fast path, 24-bit frames the
// shared blend: both place a turned or tiled picture the same way.
TEST_F(ImageLayerTest, TurnedAndTiledAlikeOnBothFrameFormats)
{
    QImage p(30, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            p.setPixel(x, y, qRgba(x * 8, y * 12, 200, x < 5 ? 0 : 255));
    const QString file = Save(p, "ramp.png");
    for (bool tile : {false, true}) {
        auto layer = Layer(file);
        layer->Settings.PosX = 30;
        layer->Settings.PosY = 30;
        layer->Settings.RotationTotal = 37;
        layer->Settings.Tile = tile;
        layer->Settings.TileSpacing = 7;
        QImage wide = Frame(120, 90, qRgb(20, 40, 60));
        QImage narrow = wide.convertToFormat(QImage::Format_BGR888);
        layer->Draw(wide, true, 0);
        const TDrawnRect r = layer->Settings.DrawnRect;
        layer->Draw(narrow, true, 0);
        EXPECT_EQ(layer->Settings.DrawnRect, r);
        int worst = 0, changed = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) {
                const QRgb a = wide.pixel(x, y), b = narrow.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                changed += a != qRgb(20, 40, 60);
            }
        EXPECT_LE(worst, 2) << "tile " << tile;
        EXPECT_GT(changed, tile ? 90 * 120 / 3 : 400) << "tile " << tile;
    }
}

// Damaged settings asking for an absurd size: no overflow, no crash, nothing
// drawn (the picture cannot be held in memory).
TEST_F(ImageLayerTest, AbsurdSizeDrawsNothing)
{
    EXPECT_EQ(ScaledPictureSize(4, 4, 100, false, 0, 2'000'000'000, 100), QSize(1'000'000, 4));
    EXPECT_EQ(ScaledPictureSize(4, 4, 100, true, 1e12, 100, 100), QSize(1'000'000, 1'000'000));
    QImage p(4, 4, QImage::Format_RGB32);
    p.fill(qRgb(255, 255, 255));
    auto layer = Layer(Save(p, "small.png"));
    layer->Settings.WidthPct = 100'000;
    layer->Settings.HeightPct = 100'000;
    QImage f = Frame(40, 30, qRgb(9, 9, 9));
    layer->Draw(f, true, 0);
    EXPECT_EQ(layer->Settings.ScaledWidth, 1'000'000);
    EXPECT_EQ(f, Frame(40, 30, qRgb(9, 9, 9)));
}

// The four-pixel SSE2 placement against the shared masked blend, exactly:
// every width up to a few blocks with tails, every alignment, blocks of
// four clear pixels (skipped whole), every mask value, opacities across the
// range; the fourth byte of a frame pixel is left alone.
TEST(PackedBlend, PlainPlacementIsTheSharedBlendExactly)
{
    std::srand(11);
    constexpr int PW = 29, PH = 9;
    QImage colour(PW, PH, QImage::Format_BGR888), grey(PW, PH, QImage::Format_Grayscale8);
    for (int y = 0; y < PH; ++y) {
        for (int x = 0; x < PW * 3; ++x)
            colour.scanLine(y)[x] = uchar(std::rand());
        for (int x = 0; x < PW; ++x) {
            // Row 0 walks every mask value; other rows mix clear runs of
            // four and more with opaque, nearly clear and random pixels.
            const int k = (x + 7 * y) % 16;
            grey.scanLine(y)[x] = uchar(y == 0 ? (x * 9) & 255 : k < 6 ? 0 : k == 6 ? 255 : k == 7 ? 1 : std::rand());
        }
    }
    const TPackedPicture packed = PackPicture(colour, grey);
    ASSERT_FALSE(packed.isNull());
    QImage video(40, 12, QImage::Format_ARGB32);
    for (int y = 0; y < video.height(); ++y)
        for (int x = 0; x < video.width(); ++x)
            video.setPixel(x, y, qRgba(std::rand() & 255, std::rand() & 255, std::rand() & 255, std::rand() & 255));

    int differing = 0, cases = 0;
    for (int opacity : {0, 1, 2, 100, 127, 128, 129, 200, 254, 255, 400}) {
        for (int width = 1; width <= PW; width += (width < 13 ? 1 : 4)) {
            for (int x : {-3, 0, 1, 2, 3, 14}) {
                QImage shared = video, fast = video;
                const QImage s = colour.copy(0, 0, width, PH), m = grey.copy(0, 0, width, PH);
                MaskedBlend(shared, x, 2, s, m, std::min(opacity, 255));
                PackedBlend(fast, x, 2, packed, QRect(0, 0, width, PH), opacity);
                ++cases;
                if (fast != shared) {
                    ++differing;
                    ADD_FAILURE() << "opacity " << opacity << " width " << width << " at " << x;
                }
            }
        }
    }
    EXPECT_EQ(differing, 0) << "of " << cases;
    // And the placement does something: opaque pixels move the video.
    QImage moved = video;
    PackedBlend(moved, 0, 0, packed, QRect(0, 0, PW, PH), 255);
    EXPECT_NE(moved, video);
    EXPECT_EQ(qAlpha(moved.pixel(5, 5)), qAlpha(video.pixel(5, 5)));
}

// A turned pattern sampled once and placed plainly gives the turned blend
// exactly, whatever the opacity.
TEST(PackedBlend, SampledTurnedPictureIsTheTurnedBlend)
{
    std::srand(5);
    QImage colour(23, 17, QImage::Format_BGR888), grey(23, 17, QImage::Format_Grayscale8);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 23 * 3; ++x)
            colour.scanLine(y)[x] = uchar(std::rand());
        for (int x = 0; x < 23; ++x)
            grey.scanLine(y)[x] = uchar(x < 4 ? 0 : std::rand());
    }
    const TPackedPicture packed = PackPicture(colour, grey);
    QImage video(70, 50, QImage::Format_RGB32);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x)
            video.setPixel(x, y, qRgb(std::rand() & 255, std::rand() & 255, std::rand() & 255));
    const TPackedCanvas canvases[] = {TPackedCanvas::Plain(23, 17), TPackedCanvas::Tiled(23, 17, 30, 21, 86, 86)};
    for (const TPackedCanvas& canvas : canvases) {
        for (double angle : {30.0, -100.0, 211.0}) {
            const QPointF framePivot(35, 25), canvasPivot(canvas.Identity ? 0 : 43, canvas.Identity ? 0 : 43);
            const TPackedPicture turned =
                PackedTurnedPicture(packed, canvas, angle, framePivot, canvasPivot, video.size());
            ASSERT_EQ(turned.Combined.size(), video.size());
            for (int opacity : {255, 180, 3}) {
                QImage walked = video, sampled = video;
                PackedRotatedBlend(walked, packed, canvas, opacity, angle, framePivot, canvasPivot);
                PackedBlend(sampled, 0, 0, turned, QRect(QPoint(0, 0), video.size()), opacity);
                EXPECT_EQ(sampled, walked) << "angle " << angle << " opacity " << opacity << " tiled "
                                           << !canvas.Identity;
                if (opacity == 255) {
                    EXPECT_NE(walked, video);
                }
            }
        }
    }
}

// A still turned tile pattern is kept between frames: drawn again, at
// another opacity or another angle, the layer gives what a fresh layer
// gives.
TEST_F(ImageLayerTest, KeptTurnedTilesMatchFreshDrawing)
{
    QImage p(14, 9, QImage::Format_ARGB32);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 14; ++x)
            p.setPixel(x, y, qRgba(x * 18, y * 28, 90, x < 2 ? 0 : 60 + x * 12));
    const QString file = Save(p, "tile.png");
    auto fresh = [&](int opacity, int rotation) {
        auto layer = Layer(file);
        layer->Settings.Tile = true;
        layer->Settings.TileSpacing = 3;
        layer->Settings.Opacity = opacity;
        layer->Settings.RotationTotal = rotation;
        QImage f = Frame(96, 64, qRgb(30, 60, 90));
        layer->Draw(f, true, 0);
        return f;
    };
    auto kept = Layer(file);
    kept->Settings.Tile = true;
    kept->Settings.TileSpacing = 3;
    kept->Settings.RotationTotal = 30;
    const QImage first = fresh(255, 30);
    ASSERT_NE(first, Frame(96, 64, qRgb(30, 60, 90)));
    for (int i = 0; i < 3; ++i) { // walked, then sampled and kept, then reused
        QImage f = Frame(96, 64, qRgb(30, 60, 90));
        kept->Draw(f, true, 0);
        EXPECT_EQ(f, first) << "draw " << i;
    }
    struct Step {
        int opacity, rotation;
    } steps[] = {{120, 30}, {120, 30}, {120, 45}, {120, 45}, {120, 45}, {255, 390}, {255, 30}};
    for (const Step& step : steps) {
        kept->Settings.Opacity = step.opacity;
        kept->Settings.RotationTotal = step.rotation;
        QImage f = Frame(96, 64, qRgb(30, 60, 90));
        kept->Draw(f, true, 0);
        EXPECT_EQ(f, fresh(step.opacity, step.rotation)) << step.opacity << " " << step.rotation;
    }
    // Another frame size: the kept pattern does not fit and is not used.
    QImage larger = Frame(120, 80, qRgb(30, 60, 90));
    kept->Draw(larger, true, 0);
    auto other = Layer(file);
    other->Settings.Tile = true;
    other->Settings.TileSpacing = 3;
    other->Settings.RotationTotal = 30;
    QImage expected = Frame(120, 80, qRgb(30, 60, 90));
    other->Draw(expected, true, 0);
    EXPECT_EQ(larger, expected);
}

// Animated PNG: frames composed by their blend rule (replace or over) and
// dispose rule (keep, clear, back to before), with their delays, read in any
// order; a default picture outside the animation is skipped; a damaged file
// loads nothing and keeps what the layer has.
// A header claiming a canvas beyond what a picture may take is refused,
// also where four bytes a pixel overflow 64 bits (2^31 - 1 squared).
TEST_F(ImageLayerTest, AnimatedPngWithHugeCanvasIsRefused)
{
    const std::vector<TApngFrame> frames = {{Filled(2, 2, qRgba(255, 0, 0, 255)), {0, 0}}};
    TApngReader reader;
    EXPECT_TRUE(reader.Open(SaveBytes(MakeApng(QSize(6, 4), frames), "small.png")));
    EXPECT_EQ(reader.FrameCount(), 1);
    for (QSize canvas : {QSize(INT_MAX, INT_MAX), QSize(INT_MAX, 4), QSize(65536, 65536)}) {
        EXPECT_FALSE(reader.Open(SaveBytes(MakeApng(canvas, frames), "huge.png")))
            << canvas.width() << " x " << canvas.height();
        EXPECT_EQ(reader.FrameCount(), 0);
    }
}

TEST_F(ImageLayerTest, AnimatedPngFramesComposedWithTheirDelays)
{
    const QRgb red = qRgba(255, 0, 0, 255), green = qRgba(0, 255, 0, 255);
    QImage blue = Filled(2, 2, qRgba(0, 0, 255, 255));
    blue.setPixel(1, 0, qRgba(0, 0, 255, 128)); // half over red
    blue.setPixel(0, 1, qRgba(0, 0, 255, 0));   // nothing over red
    const std::vector<TApngFrame> frames = {
        {Filled(6, 4, red), {0, 0}, 10, 100, 0, 0},
        {blue, {1, 1}, 1, 50, 2, 1},                 // over, then back to before
        {Filled(2, 2, green), {3, 0}, 5, 0, 1, 0},   // hundredths; then cleared
        {Filled(1, 1, qRgba(255, 255, 255, 0)), {0, 0}, 7, 100, 0, 0}, // replaces with clear
    };
    const QString file = SaveBytes(MakeApng(QSize(6, 4), frames), "anim.png");
    TImageFrameSource source;
    TPictureFrame f;
    struct Expect {
        int frame, delay;
        QPoint at;
        QRgb picture;
        int mask;
    } expects[] = {
        {0, 10, {1, 1}, qRgb(255, 0, 0), 255},
        {1, 3, {1, 1}, qRgb(0, 0, 255), 255},     // 2 hundredths: at least 3
        {1, 3, {2, 1}, qRgb(127, 0, 128), 255},   // half blue over red
        {1, 3, {1, 2}, qRgb(255, 0, 0), 255},     // a clear pixel over red
        {2, 5, {1, 1}, qRgb(255, 0, 0), 255},     // frame 1 went back to before
        {2, 5, {4, 1}, qRgb(0, 255, 0), 255},
        {3, 7, {4, 1}, qRgb(255, 255, 255), 0},   // frame 2 cleared its place
        {3, 7, {0, 0}, qRgb(255, 255, 255), 0},   // replaced by a clear pixel
        {3, 7, {5, 3}, qRgb(255, 0, 0), 255},
        {1, 3, {2, 1}, qRgb(127, 0, 128), 255},   // backwards: composed again
    };
    for (const Expect& e : expects) {
        ASSERT_TRUE(source.Load(file, e.frame, f)) << e.frame;
        EXPECT_EQ(f.FrameCount, 4);
        EXPECT_EQ(f.FrameDelay, e.delay) << e.frame;
        EXPECT_EQ(f.Picture.size(), QSize(6, 4));
        EXPECT_TRUE(Near(f.Picture.pixel(e.at), e.picture)) << "frame " << e.frame << " at " << e.at.x() << ","
                                                             << e.at.y();
        EXPECT_EQ(qRed(f.Mask.pixel(e.at)), e.mask) << "frame " << e.frame;
    }
    EXPECT_FALSE(source.Load(file, 4, f));

    // A layer of it animates like a GIF.
    auto layer = Layer(file);
    EXPECT_TRUE(layer->Animated);
    EXPECT_EQ(layer->FrameCount, 4);
    QImage frame = Frame(10, 10, qRgb(0, 0, 0));
    layer->Draw(frame, true, 200'000); // k = round(20 / 10) = 2
    EXPECT_EQ(layer->FrameIndex, 2);
    EXPECT_TRUE(Near(frame.pixel(4, 1), qRgb(0, 255, 0)));

    // The default picture is not a frame when no frame control precedes it.
    const QString skipped = SaveBytes(MakeApng(QSize(6, 4), frames, false), "skipped.png");
    ASSERT_TRUE(source.Load(skipped, 0, f));
    EXPECT_EQ(f.FrameCount, 4);
    EXPECT_TRUE(Near(f.Picture.pixel(5, 3), qRgb(255, 0, 0)));

    // Cut short: the whole frames stay; cut inside the header: not a picture.
    const QByteArray whole = MakeApng(QSize(6, 4), frames);
    const QString cut = SaveBytes(whole.left(whole.size() - 30), "cut.png");
    ASSERT_TRUE(source.Load(cut, 0, f));
    EXPECT_LT(f.FrameCount, 4);
    // Damaged bytes anywhere after the header (which keeps the canvas
    // small): frames load or fail, nothing crashes.
    std::srand(3);
    int loaded = 0;
    for (int i = 0; i < 150; ++i) {
        QByteArray bad = whole;
        for (int k = 0; k < 3; ++k)
            bad[33 + std::rand() % (bad.size() - 33)] = char(std::rand());
        const QString damaged = SaveBytes(bad, QString("damaged%1.png").arg(i));
        TImageFrameSource reader;
        for (int n : {0, 3, 1})
            loaded += reader.Load(damaged, n, f) ? 1 : 0;
    }
    EXPECT_GT(loaded, 0);
    const QString broken = SaveBytes(whole.left(20), "broken.png");
    QImage given(3, 2, QImage::Format_RGB32);
    given.fill(qRgb(1, 2, 3));
    TImageLayer kept(given, broken, QImage());
    EXPECT_EQ(kept.Picture.size(), QSize(3, 2));
    EXPECT_EQ(kept.Picture.pixel(0, 0), qRgb(1, 2, 3));
}

// The frame work that goes to the frame pool in bands of rows (the turned
// tile walk, the kept turned pattern, the resize and the packing of the
// picture) gives the bytes of one thread, on frames taller than a band.
TEST_F(ImageLayerTest, BandsOnManyThreadsDrawTheOneThreadBytes)
{
    QImage p(61, 47, QImage::Format_ARGB32);
    for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 61; ++x)
            p.setPixel(x, y, qRgba(x * 4, y * 5, (x * y) & 255, x < 3 ? 0 : 40 + x * 3));
    const QString file = Save(p, "band.png");
    struct Case {
        const char* name;
        bool tile;
        int rotation, pct;
    } cases[] = {{"tiled turning", true, 31, 100},
                 {"tiled turned and kept", true, 30, 100},
                 {"resized 150 %", false, 0, 151},
                 {"resized and turned", false, 17, 263}};
    auto draw = [&](const Case& c, int threads) {
        SetFrameThreadLimit(threads);
        auto layer = Layer(file);
        layer->Settings.Tile = c.tile;
        layer->Settings.TileSpacing = 5;
        layer->Settings.RotationTotal = c.rotation;
        layer->Settings.WidthPct = layer->Settings.HeightPct = c.pct;
        layer->Settings.PosX = 10;
        layer->Settings.PosY = 10;
        QImage f = Frame(333, 277, qRgb(30, 60, 90));
        // Twice: a tiled pattern turned the same way again is kept.
        layer->Draw(f, true, 0);
        layer->Draw(f, true, 0);
        SetFrameThreadLimit(0);
        return f;
    };
    for (const Case& c : cases) {
        const QImage one = draw(c, 1);
        EXPECT_NE(one, Frame(333, 277, qRgb(30, 60, 90))) << c.name;
        for (int threads : {2, 3, 8, 16})
            EXPECT_EQ(draw(c, threads), one) << c.name << " on " << threads << " threads";
    }
}
