// The compositor on a 1920×1080 frame with one text layer in each mode.
// The layer is drawn repeatedly at advancing times, as in a render. With
// animated 0 the layer stands still (the usual watermark): after the first
// frames only the per-frame work remains (key evaluation, blends, the moving
// scroll text). With animated 1 keys move it on every frame; with animated 2
// they move and turn it.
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
    if (state.range(1)) {
        // Animated: keys move the block on every frame (1), or move and turn
        // it (2), so the layer's picture cannot be kept as a whole.
        auto* layer = static_cast<TTextLayer*>(layers.back().get());
        TMyTEXT_LAYER& s = layer->Settings;
        const TMyTEXT_LAYER start = s;
        s.KeyTime = 0;
        layer->AddKey();
        s.PosX += 30;
        if (state.range(1) == 2)
            s.RotationTotal += 3600;
        s.KeyTime = 3600LL * 1000000;
        layer->AddKey();
        s = start;
    }
    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(qRgb(40, 80, 120));
    int64_t time = 0;
    // Two frames first: what a still layer keeps is made on its second.
    for (int i = 0; i < 2; ++i, time += 40000)
        CompositeFrame(layers, frame, time);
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
BENCHMARK(BM_Compositor)
    ->ArgsProduct({{Plain, ShadowStroke, Arc, Scroll, Tile}, {0, 1, 2}})
    ->ArgNames({"mode", "animated"})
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
