// The converter's effect dialog preview playing a 1920 × 1080 clip at 30
// frames a second with every effect at its largest value on the whole
// picture: how many pictures a second reach the interface against the file's
// rate, how many frames were passed over to keep the pace, and the longest
// gap between two pictures on the interface thread.
//   ./dev bench effect_preview [seconds]
#include "bench_clip.h"
#include "converter/effect_preview.h"
#include "effects/effect_context.h"
#include "services/program_dir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 6;
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip1080p30.mp4"));
    if (!MakeClip(clip, 4))
        return 1;
    TEffectContext context(1);
    // The program folder the build fills sits beside this one.
    const QString overlay = ProgramDir() + QStringLiteral("../bin/data/oldfilm.dat");
    if (context.OpenOverlayClip(overlay).IsError()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(overlay));
        return 1;
    }
    TEffectPreview preview(context);
    if (const MediaError e = preview.Open(clip); e.IsError()) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Text()));
        return 1;
    }
    TEffectBlock all;
    all.Brightness = all.Contrast = all.Saturation = all.Noise = all.Red = all.Green = all.Blue = 255;
    all.Mosaic = all.OldFilm = 30;
    all.Blur = all.Sharpen = all.Emboss = 10;
    all.EffectRect = {0, 0, 1920, 1080};
    preview.SetShownSize(QSize(280, 157));
    preview.SetBlock(all, true);
    preview.SetPlaying(true);

    QElapsedTimer wall, gap;
    qint64 longestGap = 0;
    int received = 0;
    QObject::connect(&preview, &TEffectPreview::picturesReady, [&] {
        if (received++ > 0)
            longestGap = std::max(longestGap, gap.elapsed());
        gap.restart();
        (void)preview.Latest();
    });
    wall.start();
    while (wall.elapsed() < seconds * 1000)
        app.processEvents(QEventLoop::AllEvents, 5);
    const double s = wall.elapsed() / 1000.0;
    const TEffectPreview::Counts counts = preview.Tally();
    preview.Close();
    const double shown = counts.Shown / s;
    const double played = (counts.Shown + counts.PassedOver) / s;
    std::printf("source rate                 30.00 frames/s\n");
    std::printf("file played at              %.2f frames/s (ratio %.3f)\n", played, played / 30.0);
    std::printf("pictures with effects made  %.2f /s (ratio %.3f)\n", shown, shown / 30.0);
    std::printf("frames passed over          %llu of %llu\n", (unsigned long long)counts.PassedOver,
                (unsigned long long)(counts.Shown + counts.PassedOver));
    std::printf("pictures on the interface   %d, longest gap %lld ms\n", received, (long long)longestGap);
    return 0;
}
