// Picture and shape layers composited onto a 1920 x 1080 frame: a 400 x 300
// picture with alpha at 100 % and 150 %, turned 30 degrees, tiled (flat and
// turned, still and turning every frame), a filled ellipse and a 20-point
// curve with an arrow head.
// One Draw per iteration, on one thread; the frame is drawn over again.
#include "watermark/layers/image_layer.h"
#include "watermark/layers/image_packed_blend.h"
#include "watermark/layers/image_scaling.h"
#include "watermark/layers/masked_blend.h"
#include "watermark/layers/sign_layer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Draws and saves the PNG on the first call; later calls find path set and return it. Both statics
// last until the program exits, so the temporary directory, and the file in it, outlives the
// benchmarks that load it and is removed at exit.
QString PictureFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        QImage p(400, 300, QImage::Format_ARGB32);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        QRadialGradient g(200, 150, 200);
        g.setColorAt(0, QColor(255, 200, 40, 255));
        // The radius of 200 is measured from the centre (200, 150). The corners lie 250 away and
        // are fully transparent, while the middle of the top edge lies 150 away, at 0.75, with
        // alpha near 133. The blends thus meet opaque, partly clear and empty pixels.
        g.setColorAt(0.7, QColor(40, 90, 220, 160));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(p.rect(), g);
        painter.end();
        path = dir.filePath("badge.png");
        p.save(path);
    }
    return path;
}

// Builds an opaque test frame whose channels vary along both axes and wrap at 256. For x = 300, y
// = 10 the pixel is red 44, green 10, blue 54.
QImage VideoFrame()
{
    QImage f(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < f.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(f.scanLine(y));
        for (int x = 0; x < f.width(); ++x)
            row[x] = qRgb(x & 255, y & 255, (x + y) & 255);
    }
    return f;
}

// Loading the picture, filling in the settings and building the frame happen before the loop, so
// the timing covers Draw alone. The settings stay fixed, so work the layer keeps between draws is
// paid for in the first iterations and reused later.
void RunPicture(benchmark::State& state, int pct, int rotation, bool tile, int mode = 0)
{
    TImageLayer layer(QImage(), PictureFile(), QImage());
    layer.Settings.PosX = 30;
    layer.Settings.PosY = 30;
    layer.Settings.WidthPct = pct;
    layer.Settings.HeightPct = pct;
    layer.Settings.RotationTotal = rotation;
    layer.Settings.Tile = tile;
    layer.Settings.TileSpacing = 20;
    layer.Settings.BlendMode = mode;
    QImage frame = VideoFrame();
    for (auto _ : state) {
        layer.Draw(frame, true, 0);
        // constBits gives read access without detaching the image, so no copy of the frame enters
        // the timing, and passing the pointer on keeps the compiler from dropping the result as
        // unused.
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_Picture100(benchmark::State& s) { RunPicture(s, 100, 0, false); }
void BM_Picture150(benchmark::State& s) { RunPicture(s, 150, 0, false); }
void BM_PictureRotated30(benchmark::State& s) { RunPicture(s, 100, 30, false); }
void BM_PictureTiled(benchmark::State& s) { RunPicture(s, 100, 0, true); }
void BM_PictureTiledRotated30(benchmark::State& s) { RunPicture(s, 100, 30, true); }
// Same size and place as BM_Picture100, so the gap between the two is the cost of blend mode 3
// against mode 0.
void BM_Picture100Multiply(benchmark::State& s) { RunPicture(s, 100, 0, false, 3); }

// The resize is cached while size and frame stay; this one changes the size
// every frame, as a key-framed zoom does, to show what the cache saves.
void BM_Picture150Resized(benchmark::State& state)
{
    TImageLayer layer(QImage(), PictureFile(), QImage());
    QImage frame = VideoFrame();
    int i = 0;
    for (auto _ : state) {
        // The percentage alternates 150, 151, 150, which makes 400 x 300 into 600 x 450 and then
        // 604 x 453. The size always differs from the one just drawn, while the amount of work
        // stays nearly the same.
        layer.Settings.WidthPct = layer.Settings.HeightPct = 150 + (i++ & 1);
        layer.Draw(frame, true, 0);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// A tiled layer whose turn changes every frame, as key-framed rotation
// does: the pattern cannot be kept and is walked every time.
void BM_PictureTiledTurning(benchmark::State& state)
{
    TImageLayer layer(QImage(), PictureFile(), QImage());
    layer.Settings.Tile = true;
    layer.Settings.TileSpacing = 20;
    QImage frame = VideoFrame();
    int i = 0;
    for (auto _ : state) {
        // The angle alternates between 30 and 31 degrees, so a pattern kept from the previous draw
        // never fits, yet the cost stays close to that of the steady 30 degree case.
        layer.Settings.RotationTotal = 30 + (i++ & 1);
        layer.Draw(frame, true, 0);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// The same turned placement through the shared masked blend and through the
// packed fast path, in one run, for the ratio.
struct TTurnFixture {
    // The colour picture and its 8-bit grey mask, as the shared blends take them. packed is made
    // from these same two images, so both paths blend the same pixels and their times can be
    // compared.
    QImage colour, grey;
    TPackedPicture packed;
    QImage frame = VideoFrame();
    TTurnFixture()
    {
        // The layer serves just to load the file and split it into picture and mask. It ends with
        // the constructor; the images stay valid because QImage counts references to its pixels.
        TImageLayer layer(QImage(), PictureFile(), QImage());
        colour = layer.Picture;
        grey = layer.Mask.convertToFormat(QImage::Format_Grayscale8);
        packed = PackPicture(colour, grey);
    }
};

void BM_TurnedBlendShared(benchmark::State& state)
{
    TTurnFixture f;
    for (auto _ : state) {
        // Opacity, angle and both points must stay equal to those in BM_TurnedBlendPacked, or the
        // ratio of the two no longer compares like with like.
        RotatedMaskedBlend(f.frame, f.colour, f.grey, 255, 30.0, QPointF(700, 400), QPointF(0, 0));
        benchmark::DoNotOptimize(f.frame.constBits());
    }
}

void BM_TurnedBlendPacked(benchmark::State& state)
{
    TTurnFixture f;
    // Packing in the fixture and building the canvas are done before the loop, so the packed path
    // is timed without its preparation.
    const TPackedCanvas canvas = TPackedCanvas::Plain(f.colour.width(), f.colour.height());
    for (auto _ : state) {
        PackedRotatedBlend(f.frame, f.packed, canvas, 255, 30.0, QPointF(700, 400), QPointF(0, 0));
        benchmark::DoNotOptimize(f.frame.constBits());
    }
}

void BM_PlainBlendShared150(benchmark::State& state)
{
    TTurnFixture f;
    // Scales picture and mask to 900 x 675, 2.25 times the 400 x 300 source on each side, ahead of
    // the loop. The time is for the blend and leaves out the resize.
    const QImage colour = BilinearResize(f.colour, 900, 675), grey = BilinearResize(f.grey, 900, 675);
    for (auto _ : state) {
        MaskedBlend(f.frame, 500, 200, colour, grey, 255);
        benchmark::DoNotOptimize(f.frame.constBits());
    }
}

void BM_PlainBlendPacked150(benchmark::State& state)
{
    TTurnFixture f;
    // Resizes first and packs afterwards, so the packed picture comes from the same scaled pixels
    // that BM_PlainBlendShared150 uses. The source rectangle below covers the full 900 x 675.
    const TPackedPicture packed =
        PackPicture(BilinearResize(f.colour, 900, 675), BilinearResize(f.grey, 900, 675));
    for (auto _ : state) {
        PackedBlend(f.frame, 500, 200, packed, QRect(0, 0, 900, 675), 255);
        benchmark::DoNotOptimize(f.frame.constBits());
    }
}

void BM_ShapeFilledEllipse(benchmark::State& state)
{
    TSignLayer layer(stEllipse);
    // The two points span 1000 x 600 around the frame's centre at (960, 540).
    layer.Settings.Points = ToFixedPoints({{460, 240}, {1460, 840}});
    layer.Settings.LineColor = 0x0000FF;
    layer.Settings.FillColor = 0x40C0FF;
    layer.Settings.LineWidth = 4;
    layer.Settings.Filled = true;
    layer.Settings.Opacity = 200;
    QImage frame = VideoFrame();
    for (auto _ : state) {
        layer.Draw(frame, true, 0);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_ShapeCurveArrow(benchmark::State& state)
{
    TSignLayer layer(stCurve);
    QPolygonF points;
    // x runs from 100 to 1715 and y swings between 240 and 840, so the points stay inside the
    // frame. Steps of 0.7 radians put about nine points on a wave, a little over two waves in
    // total.
    for (int i = 0; i < 20; ++i)
        points << QPointF(100 + i * 85, 540 + 300 * std::sin(i * 0.7));
    layer.Settings.Points = ToFixedPoints(points);
    layer.Settings.LineColor = 0x00FF00;
    layer.Settings.LineWidth = 6;
    layer.Settings.Arrow = true;
    layer.Settings.ArrowSize = 30;
    QImage frame = VideoFrame();
    for (auto _ : state) {
        layer.Draw(frame, true, 0);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

} // namespace

// These lines register the functions before main runs; RunSpecifiedBenchmarks later runs those the
// command line selects. The unit changes how times are reported, not how they are measured.
BENCHMARK(BM_Picture100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture150Resized)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture100Multiply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureRotated30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureTiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureTiledRotated30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureTiledTurning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBlendShared150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBlendPacked150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedBlendShared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedBlendPacked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapeFilledEllipse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapeCurveArrow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must come before the application object, whose constructor picks the platform plugin; with
    // offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Qt has already taken its own options out of argv, and Initialize removes the benchmark ones.
    // Whatever is left counts as a mistake and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
