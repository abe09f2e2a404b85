// Plays a clip in real time through MediaPlayer with a hook that draws a
// rectangle on every frame, and reports the video thread's decode, convert
// and hook time per frame, the share of frames dropped and whether playback
// kept real time.
//   bench_player CLIP [volume-scale]
#include "media/media_player.h"
#include "media/video_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_player CLIP\n");
        return 2;
    }
    const QString clip = QString::fromLocal8Bit(argv[1]);

    VideoWidget widget;
    widget.resize(400, 300);
    widget.show();
    MediaPlayer player(240);
    player.SetHookBitsPerPixel(32);
    player.SetVideoHook([](QImage& frame, int64_t, bool&) {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::yellow, 6));
        painter.setBrush(QColor(255, 0, 0, 96));
        painter.drawRect(frame.width() / 8, frame.height() / 8, frame.width() / 3, frame.height() / 4);
    });
    // Both variables are captured by reference in the handlers below. The handlers are connected
    // before Open, so signals sent while the file is being opened are not lost.
    bool ended = false;
    qint64 duration = 0;
    QObject::connect(&player, &MediaPlayer::FileOpened, [&](qint64 d) { duration = d; });
    QObject::connect(&player, &MediaPlayer::StateChanged, [&](PlayerState s) {
        if (s == PlayerState::Ended)
            ended = true;
    });
    QElapsedTimer wall;
    // Started before Open, so the wall time and the real-time factor printed at the end include
    // opening the clip.
    wall.start();
    if (const MediaError error = player.Open(clip, &widget); error.IsError()) {
        std::fprintf(stderr, "can not open: %s\n", qPrintable(error.message));
        return 1;
    }
    // Events must be pumped here, since no exec loop runs. The limit of 120 seconds also applies
    // to long clips: one that has not ended by then is reported as not finished.
    while (!ended && wall.elapsed() < 120000)
        app.processEvents(QEventLoop::AllEvents, 5);
    const double wallS = wall.elapsed() / 1000.0;
    // Statistics and picture size are read while the player is still open.
    PlayerStats stats = player.Statistics();
    const QSize size = player.CurrentPicture().size();
    player.Close();
    // An empty list has to be turned away here, because the code below indexes w and computes
    // w.size() - 1.
    if (!ended || stats.frameWorkUs.empty()) {
        std::fprintf(stderr, "playback did not finish\n");
        return 1;
    }
    std::vector<int64_t>& w = stats.frameWorkUs;
    std::sort(w.begin(), w.end());
    // The times are in microseconds, hence the division. With 200 sorted entries the median is
    // w[100] and the 95th percentile w[190]; with one entry both are w[0].
    const double median = w[w.size() / 2] / 1000.0;
    const double p95 = w[std::min(w.size() - 1, w.size() * 95 / 100)] / 1000.0;
    const int64_t decoded = stats.framesShown + stats.framesDropped;
    const double dropped = decoded ? 100.0 * double(stats.framesDropped) / double(decoded) : 0.0;
    // The average interval counts dropped frames too: 10 s of media and 300 frames give 33.33 ms.
    // At a median of 5 ms that prints as 6.7x headroom.
    const double frameMs = decoded ? duration / 1000.0 / double(decoded) : 0.0;
    std::printf("clip                 %dx%d, %.2f s, %lld frames\n", size.width(), size.height(),
                duration / 1e6, (long long)decoded);
    std::printf("decode+hook / frame  median %.2f ms, p95 %.2f ms (frame interval %.2f ms)\n", median, p95,
                frameMs);
    std::printf("headroom             %.1fx at the median, %.1fx at p95\n", frameMs / median, frameMs / p95);
    std::printf("frames dropped       %lld of %lld (%.2f %%)\n", (long long)stats.framesDropped,
                (long long)decoded, dropped);
    std::printf("wall time            %.2f s for %.2f s of media (%.3fx real time)\n", wallS, duration / 1e6,
                wallS / (duration / 1e6));
    return 0;
}
