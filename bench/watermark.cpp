// Watermarking speed: a 1080p30 clip with sound, a text layer with stroke and
// shadow and a picture layer with alpha, to H.264 (4000 kbit/s) and AAC,
// through the run's own code path (TRunController, the encoder job and the
// render hook with the compositor), against `ffmpeg` doing the same with the
// drawtext and overlay filters at the same settings, and against the run's
// plain transcode without layers. Runs alternate in one invocation. Prints
// the medians, the paired ratios and last "ratio engine/ffmpeg: R".
// With --effects the run has a third layer (a filled ellipse) and every
// effect on at its largest value, the old film included, and the line to
// read is "ratio engine/plain: R" (the command line has no such filters).
//
//   bench_watermark [--runs N] [--seconds S] [--keep DIR] [--effects]
#include "effects/effect_context.h"
#include "bench/bench_clip.h"
#include "media/clip_writer.h"
#include "services/fake_platform.h"
#include "watermark/job/encoder_render_job.h"
#include "watermark/job/render_hook.h"
#include "watermark/job/run_controller.h"
#include "watermark/layers/image_layer.h"
#include "watermark/layers/layer_types.h"
#include "watermark/layers/sign_layer.h"
#include "watermark/layers/text_layer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A 400x300 badge with a soft alpha edge.
bool MakeBadge(const QString& path)
{
    QImage badge(400, 300, QImage::Format_ARGB32);
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(200, 150, 200);
    g.setColorAt(0, QColor(255, 220, 40, 230));
    g.setColorAt(1, QColor(200, 40, 40, 0));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(0, 0, 400, 300));
    p.end();
    return badge.save(path);
}

TLayerList Layers(const QString& badge, bool three)
{
    TLayerList list;
    auto text = std::make_unique<TTextLayer>(QStringList{QStringLiteral("Tessaline watermark")});
    text->Settings.FontName = QStringLiteral("Arial");
    text->Settings.FontSize = 64;
    text->Settings.TextColor = clWhite;
    text->Settings.PosX = 10;
    text->Settings.PosY = 80;
    text->Settings.StrokeOn = true;
    text->Settings.StrokeWidth = 2;
    text->Settings.ShadowOn = true;
    text->Settings.ShadowOffset = 3;
    list.push_back(std::move(text));
    auto image = std::make_unique<TImageLayer>(QImage(), badge, QImage());
    image->Settings.PosX = 70;
    image->Settings.PosY = 10;
    list.push_back(std::move(image));
    if (three) {
        auto shape = std::make_unique<TSignLayer>(stEllipse);
        shape->Settings.Points = ToFixedPoints({{460, 240}, {1460, 840}});
        shape->Settings.LineColor = 0x0000FF;
        shape->Settings.FillColor = 0x40C0FF;
        shape->Settings.LineWidth = 4;
        shape->Settings.Filled = true;
        shape->Settings.Opacity = 120;
        list.push_back(std::move(shape));
    }
    return list;
}

TOutputChoices Choices()
{
    TOutputChoices c;
    c.Format = FormatItems().indexOf(QStringLiteral("MP4  (*.mp4) Optimized for portable device"));
    c.VideoEncoder = VideoEncoderItems().indexOf(QStringLiteral("H264"));
    c.VideoBitrate = VideoBitrateItems().indexOf(QStringLiteral("4000"));
    c.AudioEncoder = AudioEncoderItems().indexOf(QStringLiteral("AAC"));
    c.FrameRate = 0;  // keep 30
    return c;
}

// One watermark run through the run controller; seconds, or -1 on failure.
double RunEngine(const TSourceFields& source, const QString& folder, const QString& badge, bool effects)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    FakePlatform platform;
    TRunController run(std::make_unique<TEncoderRenderJob>(), nullptr, platform);
    TRunRequest request;
    request.Sources = {source};
    request.Choices = Choices();
    request.Folder = folder;
    // Every effect at its largest value, or none.
    static const TEffect_values all{1, 1, 255, 255, 255, 100, 10, 10, 10, 255, 10};
    const TEffect_values values = effects ? all : TEffect_values{};
    if (effects)
        EffectContext().RebuildScratchLines(values, 1920);
    request.Hook = TRenderHook::Make([badge, effects] { return Layers(badge, effects); }, values, EffectContext());
    bool failed = false;
    QObject::connect(&run.Job(), &TRenderJob::termination, &run, [&](int, bool, const MediaError& error) {
        if (error.IsError()) {
            failed = true;
            std::fprintf(stderr, "engine: %s\n", qPrintable(error.message));
        }
    });
    QEventLoop loop;
    QObject::connect(&run, &TRunController::runEnded, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    run.Activate(1);
    if (!run.RunClicked(request))
        return -1;
    loop.exec();
    return failed ? -1 : timer.nsecsElapsed() / 1e9;
}

// The same output options without the hook: the engine's plain transcode.
double RunPlain(const TSourceFields& source, const QString& out)
{
    QFile::remove(out);
    OutputOptions options = BuildOutputOptions(Choices(), source);
    options.videoHook = false;
    EncoderJob job;
    QElapsedTimer timer;
    timer.start();
    const MediaResult<int> task = job.AddTask(source.FileName);
    const MediaError error = task.Ok() ? job.SetOutputFile(task.value, out, options) : task.error;
    if (error.IsError()) {
        std::fprintf(stderr, "plain: %s\n", qPrintable(error.message));
        return -1;
    }
    bool failed = false;
    QEventLoop loop;
    QObject::connect(&job, &EncoderJob::termination, &loop, [&](int t, bool, const MediaError& error) {
        failed = failed || error.IsError();
        if (t == -1)
            loop.quit();
    });
    job.Start();
    loop.exec();
    return failed ? -1 : timer.nsecsElapsed() / 1e9;
}

double RunFfmpeg(const QString& clip, const QString& badge, const QString& out)
{
    QFile::remove(out);
    // The same placement as the layers: text at 10 %/80 %, badge at 70 %/10 %.
    const QString filter = QStringLiteral(
        "[0:v][1:v]overlay=x=main_w*0.7:y=main_h*0.1,"
        "drawtext=fontfile=%1:text='Tessaline watermark':fontsize=64:fontcolor=white:"
        "borderw=2:bordercolor=white:shadowx=3:shadowy=3:shadowcolor=black:x=w*0.1:y=h*0.8[v]")
                               .arg(QString::fromLatin1(kFont));
    QElapsedTimer timer;
    timer.start();
    const int rc = QProcess::execute(
        QStringLiteral("ffmpeg"),
        {"-nostdin", "-loglevel", "error", "-y", "-i", clip, "-i", badge, "-filter_complex", filter, "-map", "[v]",
         "-map", "0:a", "-c:v", "libx264", "-preset", "medium", "-b:v", "4000k", "-c:a", "aac", "-b:a", "128k",
         "-ar", "48000", "-ac", "2", "-sn", out});
    return rc == 0 ? timer.nsecsElapsed() / 1e9 : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetPlatform(std::make_unique<FakePlatform>());  // no sound, no desktop
    const QStringList args = app.arguments();
    int runs = 3, seconds = 10;
    QString keep;
    const bool effects = args.contains(QStringLiteral("--effects"));
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--seconds"))
            seconds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--keep"))
            keep = args[++i];
    }
    QTemporaryDir temp;
    const QString dir = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(dir);
    const QString clip = dir + QStringLiteral("/source_1080p30.mp4");
    const QString badge = dir + QStringLiteral("/badge.png");
    QFile::remove(clip);
    std::printf("making a %d s 1080p30 clip ...\n", seconds);
    std::fflush(stdout);
    if (!MakeClip(clip, seconds) || !MakeBadge(badge))
        return 1;
    if (effects) {
        // The old film's overlay: a small clip like the one the program ships.
        const QString overlay = dir + QStringLiteral("/oldfilm.dat");
        ClipSpec spec;
        spec.width = 320;
        spec.height = 240;
        spec.frames = 50;
        spec.audio = false;
        spec.format = "avi";
        spec.videoCodec = "mpeg4";
        if (WriteClip(overlay, spec).IsError() || EffectContext().OpenOverlayClip(overlay).IsError()) {
            std::fprintf(stderr, "cannot make the overlay clip\n");
            return 1;
        }
        std::printf("three layers and every effect on\n");
    }
    TSourceFields source;
    source.FileName = clip;
    source.BitRateText = QStringLiteral("4000");
    source.AudioBitRateText = QStringLiteral("128");
    source.Width = 1920;
    source.Height = 1080;

    std::vector<double> engine, ffmpeg, plain, pairedFf, pairedPlain;
    for (int i = 0; i < runs; ++i) {
        const double e = RunEngine(source, dir + QStringLiteral("/engine"), badge, effects);
        const double f = RunFfmpeg(clip, badge, dir + QStringLiteral("/ffmpeg.mp4"));
        const double p = RunPlain(source, dir + QStringLiteral("/plain.mp4"));
        if (e < 0 || f < 0 || p < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        std::printf("run %d: engine with layers %.3f s, ffmpeg drawtext+overlay %.3f s, engine plain %.3f s\n", i + 1,
                    e, f, p);
        std::fflush(stdout);
        engine.push_back(e);
        ffmpeg.push_back(f);
        plain.push_back(p);
        pairedFf.push_back(e / f);
        pairedPlain.push_back(e / p);
    }
    const double e = Median(engine), f = Median(ffmpeg), p = Median(plain);
    std::printf("engine with layers (median of %d): %.3f s\n", runs, e);
    std::printf("ffmpeg drawtext+overlay (median of %d): %.3f s\n", runs, f);
    std::printf("engine plain transcode (median of %d): %.3f s\n", runs, p);
    std::printf("median of the paired ratios engine/ffmpeg: %.3f, engine/plain: %.3f\n", Median(pairedFf),
                Median(pairedPlain));
    std::printf("ratio engine/plain: %.3f\n", e / p);
    std::printf("ratio engine/ffmpeg: %.3f\n", e / f);
    return 0;
}
