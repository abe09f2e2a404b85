// tessaline's effect dialog playing a 1920 × 1080 clip at 30 frames a second
// for a few seconds of wall time, with no effect and with every effect at its
// largest value (the old-film clip from the build's program folder): the
// pictures shown per second, the frames left out, and how fast the video's
// time went against the wall clock (1.0: it plays at its rate).
//   ./dev bench effect_dialog
#include "bench/bench_clip.h"
#include "effects/effect_context.h"
#include "watermark/job/effect_form_model.h"
#include "watermark/job/tessaline_document.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

QString g_clip;
constexpr int kClipSeconds = 4;

void BM_EffectDialogPlaying(benchmark::State& state)
{
    const bool all = state.range(1) != 0;
    TEffectContext context(1);
    if (all
        && context.OpenOverlayClip(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/data/oldfilm.dat"))
               .IsError()) {
        state.SkipWithError("no old-film clip in build/bin/data");
        return;
    }
    double pictures = 0, dropped = 0, rate = 0, perSecond = 0;
    for (auto _ : state) {
        TessalineDocument doc;
        TList_item item;
        item.FileName = g_clip;
        item.Duration = kClipSeconds * int64_t(1000000);
        doc.SourceList.push_back(item);
        doc.CurrentSource = 0;
        TEffectFormModel model(doc, context);
        model.Player().SetViewSize(QSize(306, 230)); // the dialog's views
        QEventLoop loop;
        QObject::connect(&model, &TEffectFormModel::picturesChanged, &loop, &QEventLoop::quit);
        model.Activate();
        loop.exec(); // the first frame
        if (all) {
            for (int tag = 0; tag < TEffectFormModel::EffectCount; ++tag) {
                model.SelectEffect(tag);
                model.KnobAt(TEffectFormModel::KnobMax);
            }
            model.ToggleMirror();
            model.ToggleFlip();
        }
        int64_t first = -1, last = -1, shown = 0;
        QObject::disconnect(&model, &TEffectFormModel::picturesChanged, &loop, &QEventLoop::quit);
        QObject::connect(&model.Player(), &TEffectPreviewPlayer::pictures, &loop,
                         [&](const QImage&, const QImage&, qint64 t) {
                             if (first < 0)
                                 first = t;
                             last = t;
                             ++shown;
                         });
        QElapsedTimer clock;
        clock.start();
        model.Play();
        // Less than the clip, so the loop back to its start is not counted.
        QTimer::singleShot((kClipSeconds - 1) * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall = clock.nsecsElapsed() / 1e9;
        model.Close();
        pictures = double(shown);
        perSecond = shown / wall;
        dropped = double(model.Player().FramesDropped());
        rate = (last - first) / 1e6 / wall;
    }
    state.counters["pictures_per_s"] = perSecond;
    state.counters["pictures"] = pictures;
    state.counters["dropped"] = dropped;
    state.counters["video_s_per_wall_s"] = rate;
}

} // namespace

BENCHMARK(BM_EffectDialogPlaying)
    ->ArgNames({"s", "all"})
    ->Args({kClipSeconds, 0})
    ->Args({kClipSeconds, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_clip = dir.filePath(QStringLiteral("clip1080p30.mp4"));
    if (!MakeClip(g_clip, kClipSeconds))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
