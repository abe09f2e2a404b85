// The layer editors: the preview playing a 1080p30 clip with five layers
// (two texts with a stroke, a picture, a shape, a scrolling text) at speed 1
// ("30 fps/s"), with the frames drawn per second and dropped; the cost of one
// preview frame (decode, convert, draw the five layers with the editing
// decorations) on the calling thread; and the paint of the timeline of a
// 2-hour video in the second scale (360 020 pixels wide) while it scrolls.
//   bench_editor [google benchmark flags]
#include "bench/bench_clip.h"
#include "bench/bench_layers.h"
#include "media/media_decoder.h"
#include "watermark/job/editor_player.h"
#include "watermark/job/layer_keys.h"
#include "watermark/job/tessaline_document.h"
#include "watermark/job/timeline_model.h"
#include "watermark/job/timeline_painter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

QString g_clip;
constexpr int kClipSeconds = 6;
constexpr int64_t kClipDuration = int64_t(kClipSeconds) * 1000000;

// Drawing on one thread: decode the next frame (looping), take it as a
// picture and draw the layers as the editor preview does.
void BM_PreviewFrame(benchmark::State& state)
{
    MediaDecoder decoder;
    if (decoder.Open(g_clip).IsError()) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    TLayerList layers = BenchLayers(QSize(1920, 1080), kClipDuration);
    for (auto _ : state) {
        if (!decoder.DecodeNextFrame()) {
            decoder.Seek(0);
            decoder.DecodeNextFrame();
        }
        QImage picture = decoder.FrameImage(QImage::Format_RGB32);
        const int64_t t = decoder.FrameTime();
        for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i)
            layers[i]->Draw(picture, false, t);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// The two halves of a preview frame: decoding with the conversion to a
// 32-bit picture, and drawing the five layers on a decoded frame at
// advancing times.
void BM_PreviewDecodeOnly(benchmark::State& state)
{
    MediaDecoder decoder;
    if (decoder.Open(g_clip).IsError()) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    for (auto _ : state) {
        if (!decoder.DecodeNextFrame()) {
            decoder.Seek(0);
            decoder.DecodeNextFrame();
        }
        QImage picture = decoder.FrameImage(QImage::Format_RGB32);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void BM_PreviewLayersOnly(benchmark::State& state)
{
    MediaDecoder decoder;
    if (decoder.Open(g_clip).IsError() || !decoder.DecodeNextFrame()) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    const QImage frame = decoder.FrameImage(QImage::Format_RGB32);
    TLayerList layers = BenchLayers(QSize(1920, 1080), kClipDuration);
    int64_t t = 0;
    for (auto _ : state) {
        QImage picture = frame.copy();
        t = (t + 33333) % kClipDuration;
        for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i)
            if (state.range(0) < 0 || state.range(0) == i)
                layers[i]->Draw(picture, false, t);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// The player at speed 1 for a few seconds of wall time, the interface thread
// taking every picture as the frame does; the layers are edited and
// committed twice a second as a user would.
void BM_PreviewPlaying(benchmark::State& state)
{
    TessalineDocument doc;
    doc.LayerList = BenchLayers(QSize(1920, 1080), kClipDuration);
    doc.CommitLayers();
    int64_t drawn = 0, dropped = 0;
    double seconds = 0;
    for (auto _ : state) {
        TEditorPlayer player(doc.Snapshots());
        QObject::connect(&player, &TEditorPlayer::frameReady, &player, [&player] { player.Taken(); });
        QTimer edits;
        int step = 0;
        QObject::connect(&edits, &QTimer::timeout, [&] {
            TLayerKeys keys(doc.LayerList[0].get());
            TKeyValues v = keys.Settings();
            v.Opacity = 150 + (++step % 100);
            keys.Write(v, KeyOpacity, -1);
            doc.CommitLayers();
        });
        edits.start(500);
        QElapsedTimer clock;
        clock.start();
        player.Start(g_clip, 0, 33);
        QEventLoop loop;
        QTimer::singleShot(int(state.range(0)) * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        player.Stop();
        seconds = clock.nsecsElapsed() / 1e9;
        drawn = player.FramesDrawn();
        dropped = player.FramesDropped();
    }
    state.counters["drawn_per_s"] = drawn / seconds;
    state.counters["dropped"] = double(dropped);
    state.counters["drawn"] = double(drawn);
}

class NullHost : public TTimelineHost {
public:
    void SeekAndShow(int64_t) override {}
    void LoadKey(int) override {}
    void ReloadLayer() override {}
    void Redraw() override {}
    void DragEnded() override {}
};

// One paint of the visible window (892 × 80) of a 2-hour timeline in the
// second scale, with 200 keys, scrolled by 1000 pixels before each paint so
// the ruler is drawn anew every time.
void BM_TimelinePaint(benchmark::State& state)
{
    TessalineDocument doc;
    doc.VideoDuration = int64_t(7200) * 1000000;
    doc.LayerList.push_back(BenchText(QStringLiteral("Key"), 10, 10, 20, 0xFFFFFF));
    doc.CurrentLayer = 0;
    TLayerKeys keys(doc.LayerList[0].get());
    for (int k = 0; k < 200; ++k)
        keys.AddAt(int64_t(k) * 36 * 1000000);
    TEditorState flags;
    NullHost host;
    TTimelineModel model(doc, flags, LayerText, host);
    model.SwitchScale(true);
    model.SetViewWidth(892);
    QImage window(892, TTimelineModel::Height, QImage::Format_RGB32);
    TTimelinePainter painter;
    int pos = 0;
    for (auto _ : state) {
        pos = (pos + 1000) % (model.Width() - 892);
        doc.Timeline.ScrollPos = pos;
        model.PlaceCursor(pos + 400);
        model.Paint();
        window.fill(Qt::black);
        QPainter p(&window);
        p.translate(-pos, 0);
        p.setClipRect(pos, 0, 892, TTimelineModel::Height);
        painter.Paint(p, model, TTimelineModel::Height);
        p.end();
        benchmark::DoNotOptimize(window.constBits());
    }
    state.counters["width_px"] = model.Width();
}

} // namespace

BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PreviewDecodeOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// Argument: the layer drawn alone (0 … 4), −1 all five.
BENCHMARK(BM_PreviewLayersOnly)->DenseRange(-1, 4)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PreviewPlaying)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TimelinePaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_clip = dir.filePath(QStringLiteral("clip1080p30.mp4"));
    if (!MakeClip(g_clip, kClipSeconds))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
