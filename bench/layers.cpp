// The compositor on a 1920×1080 frame with one text layer in each mode.
// The layer is drawn repeatedly at advancing times, as in a render, so the
// figures include the per-frame work only (key evaluation, blends, path
// rasterising) once the glyph outlines and tiles are cached.
#include "watermark/layers/compositor.h"
#include "watermark/layers/text_layer.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

enum Mode { Plain, ShadowStroke, Arc, Scroll, Tile };

std::unique_ptr<TTextLayer> MakeLayer(Mode mode)
{
    auto layer = std::make_unique<TTextLayer>(QStringList{QStringLiteral("Tessaline watermark"),
                                                          QStringLiteral("Second line of text")});
    TMyTEXT_LAYER& s = layer->Settings;
    s.PosX = 20;
    s.PosY = 40;
    s.FontSize = 48;
    s.TextColor = 0x20C0FF;
    s.Opacity = 200;
    switch (mode) {
    case Plain:
        break;
    case ShadowStroke:
        s.ShadowOn = true;
        s.ShadowOffset = 3;
        s.StrokeOn = true;
        s.StrokeWidth = 2;
        s.StrokeFill = true;
        break;
    case Arc:
        s.ArcOn = true;
        s.ArcRadiusX = 260;
        s.ArcRadiusY = 180;
        s.PosX = 50;
        s.PosY = 50;
        s.ShadowOn = true;
        break;
    case Scroll:
        s.ScrollOn = true;
        s.ScrollLength = 900;
        s.ScrollSpeed = 5;
        s.ScrollLoop = true;
        s.ScrollFadeA = true;
        s.ScrollFadeB = true;
        s.ShadowOn = true;
        break;
    case Tile:
        s.Tile = true;
        s.TileSpacing = 40;
        s.RotationTotal = 30;
        s.ShadowOn = true;
        break;
    }
    return layer;
}

void BM_Compositor(benchmark::State& state)
{
    TLayerList layers;
    layers.push_back(MakeLayer(static_cast<Mode>(state.range(0))));
    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(qRgb(40, 80, 120));
    int64_t time = 0;
    for (auto _ : state) {
        CompositeFrame(layers, frame, time);
        time += 40000; // 25 frames per second
        benchmark::ClobberMemory();
    }
}

// Calibration on a shared machine: one copy of the frame's pixels.
void BM_FrameCopy(benchmark::State& state)
{
    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(qRgb(40, 80, 120));
    QImage copy(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        std::memcpy(copy.bits(), frame.constBits(), frame.sizeInBytes());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compositor)->Arg(Plain)->Arg(ShadowStroke)->Arg(Arc)->Arg(Scroll)->Arg(Tile)->ArgName("mode")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
