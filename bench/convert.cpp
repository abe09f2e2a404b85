// quorvane's conversion run against the ffmpeg command line: a 1080p30 clip
// with sound through the catalogue profile "YouTube HD 720p" (H.264 4000
// kbit/s + AAC 192 kbit/s 44100 Hz stereo, 1280 x 720 with the letterbox
// rule, which for a 16:9 source leaves no bars) by the program's own run
// (queue entry → option builder → TConvertRun → EncoderJob) and by `ffmpeg`
// with the same settings, alternating. Prints the medians and last the line
// "ratio engine/ffmpeg: R".
//
//   bench_convert [--runs N] [--seconds S] [--clip FILE] [--program DIR]
#include "converter/convert_run.h"
#include "converter/profile_catalogue.h"
#include "converter/quorvane_document.h"
#include "bench/bench_clip.h"
#include "media/clip_writer.h"
#include "services/fake_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kProfile = "YouTube HD 720p";

// The entry as the queue holds it once the profile is applied.
TTree EntryFor(const QString& clip, const TFormat& p)
{
    TTree e;
    e.SourcePath = e.InputPath = clip;
    e.ItemId = 1;
    e.HasVideo = e.HasAudio = true;
    e.SourceWidth = 1920;
    e.SourceHeight = 1080;
    e.ProfileName = p.Name;
    e.State = QStringLiteral("Ready");
    e.FormatTag = p.FormatTag;
    e.FileExt = p.FileExt;
    e.OutWidth = p.Width;
    e.OutHeight = p.Height;
    e.VideoBitrate = p.Video_Bitrate;
    e.FrameRate = p.Frame_Rate;
    e.SampleRate = p.Sample_Rate;
    e.AudioBitrate = p.Audio_Bitrate;
    e.Channels = p.Channels;
    e.AudioEncoder = p.AudioEncoder;
    e.VideoEncoder = p.VideoEncoder;
    e.Norm = p.Norm;
    e.AspectRatio = QStringLiteral("Auto");
    return e;
}

double RunProgram(const TFormat& profile, const QString& clip, const QString& folder, const QString& programDir,
                  QString* output)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QuorvaneDocument doc;
    doc.Queue.AppendEntry(EntryFor(clip, profile));
    FakePlatform platform;
    TConvertRun run(doc, platform);
    TRunSettings settings;
    settings.Build.OutputFolder = folder;
    settings.Build.ProgramFolder = programDir;
    settings.SoundOn = false;
    settings.OverlayClip = programDir + QStringLiteral("/data/oldfilm.dat");
    QElapsedTimer timer;
    timer.start();
    if (!run.Run(settings)) {
        std::fprintf(stderr, "the run did not start\n");
        return -1;
    }
    QEventLoop loop;
    QObject::connect(&run, &TConvertRun::changed, &loop, [&] {
        if (run.view().FirstButton == QLatin1String("Finish"))
            loop.quit();
    });
    run.Activate();
    loop.exec();
    const double s = timer.nsecsElapsed() / 1e9;
    *output = run.LastOutput();
    return doc.Queue.Row(doc.Queue.EntryIndex(0)).State == QLatin1String("Done") ? s : -1;
}

double RunFfmpeg(const QString& in, const QString& out)
{
    QFile::remove(out);
    QElapsedTimer timer;
    timer.start();
    // What the run asks for: scale to 1280 x 720, pad to the frame (no bars
    // here), display aspect 1280/720, x264 defaults at 4000k, AAC.
    const int rc = QProcess::execute(
        QStringLiteral("ffmpeg"),
        {"-nostdin", "-loglevel", "error", "-y", "-i", in, "-vf", "scale=1280:720,pad=1280:720:0:0:black",
         "-aspect", "1.77777777777778", "-c:v", "libx264", "-preset", "medium", "-b:v", "4000k", "-c:a", "aac",
         "-b:a", "192k", "-ar", "44100", "-ac", "2", "-sn", out});
    const double s = timer.nsecsElapsed() / 1e9;
    return rc == 0 ? s : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int runs = 3, seconds = 10;
    QString clip;
    QString programDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--seconds"))
            seconds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--clip"))
            clip = args[++i];
        else if (args[i] == QLatin1String("--program"))
            programDir = args[++i];
    }
    programDir = QDir(programDir).absolutePath();
    TProfileCatalogue catalogue;
    QString error;
    if (!catalogue.LoadCatalogue(programDir + QStringLiteral("/"), &error)) {
        std::fprintf(stderr, "no catalogue in %s: %s\n", qPrintable(programDir), qPrintable(error));
        return 1;
    }
    const TFormat* profile = nullptr;
    for (const TFormat& p : catalogue.profiles())
        if (p.Name == QLatin1String(kProfile))
            profile = &p;
    if (!profile) {
        std::fprintf(stderr, "no profile \"%s\"\n", kProfile);
        return 1;
    }
    QTemporaryDir temp;
    if (clip.isEmpty()) {
        clip = temp.filePath(QStringLiteral("source_1080p30.mp4"));
        std::printf("making a %d s 1080p30 clip ...\n", seconds);
        std::fflush(stdout);
        if (!MakeClip(clip, seconds))
            return 1;
    }
    std::vector<double> program, ffmpeg, paired;
    for (int i = 0; i < runs; ++i) {
        QString output;
        const double e = RunProgram(*profile, clip, temp.filePath(QStringLiteral("out")), programDir, &output);
        const double f = RunFfmpeg(clip, temp.filePath(QStringLiteral("ffmpeg.mp4")));
        if (e < 0 || f < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        std::printf("run %d: quorvane run %.3f s (%s), ffmpeg %.3f s\n", i + 1, e,
                    qPrintable(QFileInfo(output).fileName()), f);
        std::fflush(stdout);
        program.push_back(e);
        ffmpeg.push_back(f);
        paired.push_back(e / f);
    }
    const double e = Median(program), f = Median(ffmpeg);
    std::printf("quorvane run (median of %d): %.3f s\n", runs, e);
    std::printf("ffmpeg (median of %d): %.3f s\n", runs, f);
    std::printf("median of the paired run ratios engine/ffmpeg: %.3f\n", Median(paired));
    std::printf("ratio engine/ffmpeg: %.3f\n", e / f);
    return 0;
}
