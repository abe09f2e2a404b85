// Transcoding speed of the engine against the ffmpeg command line: a 1080p30
// clip with sound to H.264 (x264's default preset, 4000 kbit/s) and AAC, by
// EncoderJob and by `ffmpeg` with the same settings, in one run. Prints the
// median wall times, the engine's extra cost of a no-op 32-bit frame hook,
// and last the line "ratio engine/ffmpeg: R".
//
//   bench_transcode [--runs N] [--seconds S] [--clip FILE] [--keep DIR]
//   bench_transcode --engine IN OUT [--hook]     one engine run, prints seconds
#include "bench/bench_clip.h"
#include "media/clip_writer.h"
#include "media/encoder_job.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <sys/resource.h>
#include <cstdio>
#include <vector>

namespace {

// CPU seconds (user + system) of this process or of its finished children.
double CpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

double lastCpu = 0;  // CPU seconds of the last run

OutputOptions BenchOptions()
{
    OutputOptions out;
    out.videoCodec = QStringLiteral("libx264");
    out.videoPreset = QStringLiteral("libx264-default");
    out.videoBitrate = 4000000;
    out.audioCodec = QStringLiteral("libfaac");  // the native AAC encoder
    out.disableSubtitles = true;
    return out;
}

// One engine run; seconds, or -1 on failure.
double RunEngine(const QString& in, const QString& out, bool hook)
{
    QFile::remove(out);
    EncoderJob job;
    OutputOptions options = BenchOptions();
    options.videoHook = hook;
    options.hookBitsPerPixel = 32;
    if (hook)
        job.SetFrameHook([](int, QImage&, int, int64_t) {});
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    const MediaResult<int> task = job.AddTask(in);
    const MediaError error = task.Ok() ? job.SetOutputFile(task.value, out, options) : task.error;
    if (error.IsError()) {
        std::fprintf(stderr, "engine: %s\n", qPrintable(error.message));
        return -1;
    }
    bool failed = false;
    QEventLoop loop;
    QObject::connect(&job, &EncoderJob::termination, &loop,
                     [&](int t, bool, const MediaError& error) {
                         if (error.IsError()) {
                             failed = true;
                             std::fprintf(stderr, "engine: %s\n", qPrintable(error.Text()));
                         }
                         if (t == -1)
                             loop.quit();
                     });
    job.Start();
    loop.exec();
    const double s = timer.nsecsElapsed() / 1e9;
    lastCpu = CpuSeconds(RUSAGE_SELF) - cpu0;
    return failed ? -1 : s;
}

double RunFfmpeg(const QString& in, const QString& out)
{
    QFile::remove(out);
    const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    const int rc = QProcess::execute(QStringLiteral("ffmpeg"),
                                     {"-nostdin", "-loglevel", "error", "-y", "-i", in, "-c:v", "libx264", "-preset",
                                      "medium", "-b:v", "4000k", "-c:a", "aac", "-sn", out});
    const double s = timer.nsecsElapsed() / 1e9;
    lastCpu = CpuSeconds(RUSAGE_CHILDREN) - cpu0;
    return rc == 0 ? s : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--engine")) {
        const double s = RunEngine(args[2], args[3], args.contains(QStringLiteral("--hook")));
        std::printf("%.3f\n", s);
        return s < 0 ? 1 : 0;
    }
    int runs = 5, seconds = 10;
    QString clip, keep;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--seconds"))
            seconds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--clip"))
            clip = args[++i];
        else if (args[i] == QLatin1String("--keep"))
            keep = args[++i];
    }
    QTemporaryDir temp;
    const QString dir = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(dir);
    if (clip.isEmpty()) {
        clip = dir + QStringLiteral("/source_1080p30.mp4");
        QFile::remove(clip);
        std::printf("making a %d s 1080p30 clip ...\n", seconds);
        std::fflush(stdout);
        if (!MakeClip(clip, seconds))
            return 1;
    }
    std::vector<double> engine, ffmpeg, hooked, paired;
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so a change of load on the machine hits both alike.
        const double e = RunEngine(clip, dir + QStringLiteral("/engine.mp4"), false);
        const double ec = lastCpu;
        const double f = RunFfmpeg(clip, dir + QStringLiteral("/ffmpeg.mp4"));
        const double fc = lastCpu;
        const double h = RunEngine(clip, dir + QStringLiteral("/engine_hook.mp4"), true);
        const double hc = lastCpu;
        if (e < 0 || f < 0 || h < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        std::printf("run %d: engine %.3f s (cpu %.1f s), ffmpeg %.3f s (cpu %.1f s), "
                    "engine with no-op 32-bit hook %.3f s (cpu %.1f s)\n",
                    i + 1, e, ec, f, fc, h, hc);
        std::fflush(stdout);
        engine.push_back(e);
        ffmpeg.push_back(f);
        paired.push_back(e / f);
        hooked.push_back(h);
    }
    const double e = Median(engine), f = Median(ffmpeg), h = Median(hooked);
    std::printf("engine (median of %d): %.3f s\n", runs, e);
    std::printf("ffmpeg (median of %d): %.3f s\n", runs, f);
    std::printf("engine with a no-op 32-bit hook: %.3f s (extra %.3f s, %+.1f %%)\n", h, h - e, (h / e - 1) * 100);
    // Runs side by side share the machine's load; their ratios vary less on a busy machine.
    std::printf("median of the paired run ratios engine/ffmpeg: %.3f\n", Median(paired));
    std::printf("ratio engine/ffmpeg: %.3f\n", e / f);
    return 0;
}
