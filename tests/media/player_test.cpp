// MediaPlayer and VideoWidget on short clips made at run time. Each frame n
// of the clips is flat grey n × 5, so a picture tells which frame it is.
#include "media/av_util.h"
#include "media/encoder_job.h"
#include "media/media_decoder.h"
#include "media/media_player.h"
#include "media/video_widget.h"
#include "services/log.h"
#include "tests/support/test_clips.h"
#include "tests/support/log_capture.h"
#include "tests/support/media_assert.h"
#include "tests/media/thread_hold.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int kFps = 25;
constexpr int kFrames = 40; // 1.6 s
constexpr int64_t kFrameUs = 1000000 / kFps;
const QRect kHookRect(100, 70, 40, 30);

int Grey(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

// The frame number a picture shows (read away from the hook's rectangle).
int FrameOf(const QImage& picture)
{
    return picture.isNull() ? -1 : (Grey(picture, 20, 20) + 2) / 5;
}

bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

void Pump(int ms)
{
    WaitUntil([] { return false; }, ms);
}

// Everything a player told the interface, in order.
struct Recorder {
    explicit Recorder(MediaPlayer& p)
    {
        QObject::connect(&p, &MediaPlayer::FileOpened, [this](qint64 d) {
            opened.push_back(d);
            log.push_back("opened");
        });
        QObject::connect(&p, &MediaPlayer::PositionChanged, [this](qint64 t) { positions.push_back(t); });
        QObject::connect(&p, &MediaPlayer::StateChanged, [this](PlayerState s) {
            states.push_back(s);
            log.push_back(Name(s));
        });
    }
    static std::string Name(PlayerState s)
    {
        switch (s) {
        case PlayerState::Play:
            return "play";
        case PlayerState::Pause:
            return "pause";
        case PlayerState::Resume:
            return "resume";
        case PlayerState::Step:
            return "step";
        case PlayerState::Stop:
            return "stop";
        case PlayerState::Ended:
            return "ended";
        }
        return "?";
    }
    bool Has(PlayerState s) const { return std::find(states.begin(), states.end(), s) != states.end(); }
    void Clear()
    {
        opened.clear();
        positions.clear();
        states.clear();
        log.clear();
    }
    std::vector<qint64> opened;
    std::vector<qint64> positions;
    std::vector<PlayerState> states;
    std::vector<std::string> log;
};

// Copies a clip with its video packets delayed by delayUs, so the sound
// starts before the picture, as in many broadcast recordings. Empty on
// failure.
QString WithVideoDelayed(const QString& source, const QString& target, int64_t delayUs)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, source.toUtf8().constData(), nullptr, nullptr) < 0)
        return {};
    av::InputPtr in(raw);
    if (avformat_find_stream_info(in.get(), nullptr) < 0)
        return {};
    AVFormatContext* outRaw = nullptr;
    if (avformat_alloc_output_context2(&outRaw, nullptr, nullptr, target.toUtf8().constData()) < 0)
        return {};
    av::OutputPtr out(outRaw);
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        AVStream* st = avformat_new_stream(out.get(), nullptr);
        if (!st || avcodec_parameters_copy(st->codecpar, in->streams[i]->codecpar) < 0)
            return {};
        st->codecpar->codec_tag = 0;
        st->time_base = in->streams[i]->time_base;
    }
    if (avio_open(&out->pb, target.toUtf8().constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(out.get(), nullptr) < 0)
        return {};
    av::PacketPtr pkt = av::MakePacket();
    while (av_read_frame(in.get(), pkt.get()) >= 0) {
        const AVStream* from = in->streams[pkt->stream_index];
        AVStream* to = out->streams[pkt->stream_index];
        if (from->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            const int64_t shift = av_rescale_q(delayUs, AV_TIME_BASE_Q, from->time_base);
            if (pkt->pts != AV_NOPTS_VALUE)
                pkt->pts += shift;
            if (pkt->dts != AV_NOPTS_VALUE)
                pkt->dts += shift;
        }
        av_packet_rescale_ts(pkt.get(), from->time_base, to->time_base);
        if (av_interleaved_write_frame(out.get(), pkt.get()) < 0)
            return {};
    }
    return av_write_trailer(out.get()) >= 0 ? target : QString();
}

class PlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        ClipSpec spec;
        spec.width = 160;
        spec.height = 120;
        spec.frameRateNum = kFps;
        spec.frames = kFrames;
        const ClipPainter grey = [](QImage& f, int n) { f.fill(QColor(n * 5, n * 5, n * 5)); };
        av_ = new QString(MakeTestClip(dir_->path(), "av.mp4", spec, grey));
        ts_ = new QString(MakeTestClip(dir_->path(), "av.ts", spec, grey));
        spec.audio = false;
        video_ = new QString(MakeTestClip(dir_->path(), "video.mp4", spec, grey));
        spec.audio = true;
        spec.video = false;
        audio_ = new QString(MakeTestClip(dir_->path(), "audio.wav", spec));
    }
    static void TearDownTestSuite()
    {
        delete av_;
        delete ts_;
        delete video_;
        delete audio_;
        delete dir_;
    }
    static QString Path(const QString& name) { return dir_->filePath(name); }

    static QTemporaryDir* dir_;
    static QString* av_;
    static QString* ts_;
    static QString* video_;
    static QString* audio_;
};
QTemporaryDir* PlayerTest::dir_ = nullptr;
QString* PlayerTest::av_ = nullptr;
QString* PlayerTest::ts_ = nullptr;
QString* PlayerTest::video_ = nullptr;
QString* PlayerTest::audio_ = nullptr;

struct Kind {
    const char* name;
    bool video;
    bool audio;
};

TEST_F(PlayerTest, PlaysEachKindOfFileToItsEnd)
{
    const std::vector<std::pair<QString, Kind>> files = {
        {*av_, {"video and audio", true, true}},
        {*video_, {"video only", true, false}},
        {*audio_, {"audio only", false, true}},
    };
    for (const auto& [path, kind] : files) {
        SCOPED_TRACE(kind.name);
        MediaPlayer player(240);
        VideoWidget widget;
        widget.resize(320, 240);
        Recorder rec(player);
        std::atomic<int> hookCalls{0};
        std::atomic<bool> hookOnMainThread{false};
        player.SetVideoHook([&](QImage& frame, int64_t, bool&) {
            ++hookCalls;
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                hookOnMainThread = true;
            QPainter(&frame).fillRect(kHookRect, Qt::red);
        });
        player.SetMute(true); // the audio clock runs on while muted

        LogCapture log;
        QElapsedTimer wall;
        wall.start();
        ASSERT_TRUE(Succeeded(player.Open(path, &widget)));
        EXPECT_EQ(player.FileName(), path);
        EXPECT_FALSE(player.IsPaused());
        EXPECT_EQ(player.VideoStream() >= 0, kind.video);
        EXPECT_EQ(player.AudioStream() >= 0, kind.audio);
        // Told before Open returns, so controls a caller sets right after
        // opening are not undone by late events.
        EXPECT_EQ(rec.log, (std::vector<std::string>{"opened", "play"}));
        ASSERT_EQ(rec.opened.size(), 1u);
        EXPECT_EQ(rec.opened[0], player.Duration());

        ASSERT_TRUE(WaitUntil([&] { return rec.Has(PlayerState::Ended); }, 8000));
        // Played in real time, by the audio device's clock when there is sound.
        EXPECT_GT(wall.elapsed(), 1300);
        log.Stop();
        const QString logged = log.Lines().join("\n");
        EXPECT_FALSE(logged.contains("no audio device")) << logged.toStdString();
        ASSERT_EQ(rec.opened.size(), 1u);
        EXPECT_NEAR(double(rec.opened[0]), 1.6e6, 0.1e6);
        EXPECT_EQ(rec.log.front(), "opened");
        EXPECT_EQ(rec.states.front(), PlayerState::Play);
        // Positions go forward and reach the end.
        ASSERT_GE(rec.positions.size(), 3u);
        for (size_t i = 1; i < rec.positions.size(); ++i)
            EXPECT_GE(rec.positions[i], rec.positions[i - 1]);
        EXPECT_GT(rec.positions.back(), 1.2e6);

        if (kind.video) {
            // A loaded machine may drop a late frame to keep time; those are
            // neither hooked nor shown, and every other frame is both.
            const auto stats = player.Statistics();
            EXPECT_EQ(hookCalls + stats.framesDropped, kFrames);
            EXPECT_LE(stats.framesDropped, kFrames / 4);
            EXPECT_FALSE(hookOnMainThread);
            const QImage picture = player.CurrentPicture();
            ASSERT_EQ(picture.size(), QSize(160, 120));
            EXPECT_EQ(picture.format(), QImage::Format_RGB32);
            EXPECT_EQ(picture.pixel(kHookRect.center()), qRgb(255, 0, 0));
            EXPECT_NEAR(FrameOf(picture), kFrames - 1, 1);
            EXPECT_EQ(stats.framesShown, hookCalls);
        } else {
            EXPECT_EQ(hookCalls, 0);
            EXPECT_TRUE(player.CurrentPicture().isNull());
        }
        player.Close();
        EXPECT_EQ(rec.states.back(), PlayerState::Stop) << "told before Close returns";
        EXPECT_TRUE(player.IsPaused());
        EXPECT_TRUE(player.FileName().isEmpty());
        EXPECT_EQ(player.VideoStream(), -1);
        EXPECT_EQ(player.AudioStream(), -1);
        EXPECT_TRUE(player.CurrentPicture().isNull());
    }
}

TEST_F(PlayerTest, PauseSeekResumeAndCloseRaiseTheirStates)
{
    // The video thread is held at 0.4 s until the pause and at 1.3 s after
    // the resume, so the clip cannot reach its end (and tell it) before the
    // close, however slow the run.
    ThreadHold hold;
    std::atomic<int64_t> holdFrom{400000};
    MediaPlayer player(128);
    VideoWidget widget;
    Recorder rec(player);
    player.SetVideoHook([&](QImage&, int64_t t, bool&) {
        if (t >= holdFrom)
            hold.Hold();
    });
    hold.Arm();
    ASSERT_TRUE(Succeeded(player.Open(*av_, &widget)));
    const struct Releaser {
        ThreadHold& hold;
        ~Releaser() { hold.Release(); } // before the player waits for its threads
    } releaser{hold};
    ASSERT_TRUE(WaitUntil([&] { return !rec.positions.empty() && rec.positions.back() >= 200000; }, 10000));

    player.Pause();
    hold.Release(); // the held frame must now wait for the resume
    EXPECT_TRUE(player.IsPaused());
    // Every time told before the pause is queued before its state.
    ASSERT_TRUE(WaitUntil([&] { return rec.states.back() == PlayerState::Pause; }, 10000));
    const size_t shownWhenPaused = rec.positions.size();
    Pump(300);
    EXPECT_EQ(rec.positions.size(), shownWhenPaused) << "no frames while paused";

    // A seek while paused shows the frame at the target and steps.
    player.Seek(1000000);
    ASSERT_TRUE(WaitUntil([&] { return rec.states.back() == PlayerState::Step; }, 10000));
    EXPECT_NEAR(double(rec.positions.back()), 1.0e6, double(kFrameUs));
    EXPECT_NEAR(FrameOf(player.CurrentPicture()), 25, 1);
    EXPECT_NEAR(FrameOf(widget.Picture()), 25, 1);
    EXPECT_TRUE(player.IsPaused());

    holdFrom = 1300000;
    hold.Arm();
    player.Resume();
    EXPECT_FALSE(player.IsPaused());
    ASSERT_TRUE(WaitUntil([&] { return rec.positions.back() > 1200000; }, 10000));
    EXPECT_TRUE(rec.Has(PlayerState::Resume));

    // Closed without waiting, so the held thread can be let go after.
    player.Close(false);
    hold.Release();
    EXPECT_EQ(rec.states.back(), PlayerState::Stop) << "told before Close returns";
    const std::vector<std::string> expected = {"opened", "play", "pause", "step", "resume", "stop"};
    EXPECT_EQ(rec.log, expected);
    const size_t after = rec.positions.size();
    Pump(200);
    EXPECT_EQ(rec.positions.size(), after) << "no events after close";
    EXPECT_EQ(rec.log, expected);
}

TEST_F(PlayerTest, ControlsSetAfterCloseAndOpenStaySet)
{
    // As the preview's play button and the clip dialog do it: close, open,
    // then set the controls from the duration and for playing. The player's
    // events for the close and the open must not come later and undo that.
    MediaPlayer player;
    VideoWidget widget;
    Recorder rec(player);
    bool pauseEnabled = false;
    qint64 knownDuration = 0;
    QObject::connect(&player, &MediaPlayer::FileOpened, [&](qint64 d) {
        knownDuration = d;
        pauseEnabled = false;
    });
    QObject::connect(&player, &MediaPlayer::StateChanged, [&](PlayerState s) {
        if (s == PlayerState::Stop)
            pauseEnabled = false;
    });
    ASSERT_TRUE(Succeeded(player.Open(*video_, &widget)));
    ASSERT_TRUE(WaitUntil([&] { return !rec.positions.empty(); }, 2000));
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "opened paused" : "opened playing");
        rec.Clear();
        knownDuration = 0;
        player.Pause();
        player.Close();
        ASSERT_TRUE(Succeeded(player.Open(*av_, &widget, paused)));
        EXPECT_NEAR(double(knownDuration), 1.6e6, 0.1e6);
        pauseEnabled = true;
        Pump(300);
        EXPECT_TRUE(pauseEnabled);
        std::vector<std::string> expected = {"stop", "opened"};
        if (!paused)
            expected.push_back("play");
        EXPECT_EQ(rec.log, expected) << "nothing of the closed file after its stop";
    }
}

TEST_F(PlayerTest, DraggingSeeksManyTimesAndShowsTheLastTarget)
{
    // A slider drag pauses, then seeks on every move, then resumes.
    MediaPlayer player;
    VideoWidget widget;
    Recorder rec(player);
    ASSERT_TRUE(Succeeded(player.Open(*av_, &widget)));
    ASSERT_TRUE(WaitUntil([&] { return !rec.positions.empty(); }, 2000));
    player.Pause();
    for (int i = 0; i <= 30; ++i) {
        player.Seek(int64_t(i) * 40000); // 0 … 1.2 s
        Pump(i % 5);
    }
    ASSERT_TRUE(WaitUntil([&] { return rec.positions.back() >= 1160000; }, 3000));
    Pump(200);
    EXPECT_NEAR(double(rec.positions.back()), 1200000.0, double(kFrameUs));
    EXPECT_NEAR(FrameOf(player.CurrentPicture()), 30, 1);
    EXPECT_TRUE(player.IsPaused());
    player.Resume();
    ASSERT_TRUE(WaitUntil([&] { return rec.Has(PlayerState::Ended); }, 3000));
    EXPECT_NEAR(FrameOf(player.CurrentPicture()), kFrames - 1, 1);

    // Play pressed at the end (pause, then resume) starts again from 0.
    player.Pause();
    rec.Clear();
    player.Resume();
    ASSERT_TRUE(WaitUntil([&] { return !rec.positions.empty() && rec.positions.back() < 400000; }, 2000));
    ASSERT_TRUE(WaitUntil([&] { return rec.positions.back() >= 400000; }, 2000));
}

TEST_F(PlayerTest, StepAndEndThatCameTooLateAreNotTold)
{
    // A slider released right after its last move resumes before the frame
    // of that seek is shown: a step told then would show "paused" while
    // playing. Here a slow hook holds the frame until after the resume.
    MediaPlayer player;
    Recorder rec(player);
    std::atomic<bool> slow{false};
    player.SetVideoHook([&](QImage&, int64_t t, bool&) {
        if (t >= 900000 && slow.exchange(false))
            QThread::msleep(300);
    });
    ASSERT_TRUE(Succeeded(player.Open(*video_, nullptr, true)));
    ASSERT_TRUE(WaitUntil([&] { return !rec.positions.empty(); }, 2000));
    slow = true;
    player.Seek(1000000);
    QThread::msleep(100); // the seek is taken while paused; its frame is in the hook
    player.Resume();
    ASSERT_TRUE(WaitUntil([&] { return !rec.positions.empty() && rec.positions.back() >= 1000000; }, 3000));
    Pump(200);
    const auto resumed = std::find(rec.log.begin(), rec.log.end(), "resume");
    ASSERT_NE(resumed, rec.log.end());
    EXPECT_TRUE(std::find(resumed, rec.log.end(), "step") == rec.log.end()) << "a step after the resume";

    // The end, told while the interface was busy, is stale once the user
    // seeks: acting on it (back to 0 and pause) would undo the seek.
    ASSERT_TRUE(WaitUntil([&] { return rec.Has(PlayerState::Ended); }, 3000));
    rec.Clear();
    player.Seek(0);
    ASSERT_TRUE(WaitUntil([&] { return !rec.positions.empty(); }, 2000));
    QThread::msleep(2200); // plays to the end meanwhile; its end waits in the queue
    player.Seek(400000);
    Pump(300);
    EXPECT_FALSE(rec.Has(PlayerState::Ended)) << "an end told after a later seek";
    EXPECT_FALSE(player.IsPaused());
}

TEST_F(PlayerTest, SeekWhilePlayingShowsAFrameNearTheTarget)
{
    // The video thread is held in the hook with the frame at 0.2 s while the
    // seek is asked for. That frame was decoded before the seek: it must not
    // be shown after it, and no time from before the seek may be told once
    // Seek returns, however late the interface takes its events.
    ThreadHold hold;
    MediaPlayer player;
    Recorder rec(player);
    hold.Arm();
    player.SetVideoHook([&](QImage&, int64_t t, bool&) {
        if (t >= 200000)
            hold.Hold();
    });
    ASSERT_TRUE(Succeeded(player.Open(*video_, nullptr)));
    const struct Releaser {
        ThreadHold& hold;
        ~Releaser() { hold.Release(); } // before the player waits for its threads
    } releaser{hold};
    ASSERT_TRUE(hold.WaitHeld(10000));
    player.Seek(800000);
    rec.Clear();
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return !rec.positions.empty(); }, 5000));
    // The first frame shown after the seek is the one at the target.
    EXPECT_NEAR(double(rec.positions.front()), 800000.0, double(kFrameUs));
    EXPECT_GE(FrameOf(player.CurrentPicture()), 19);
    ASSERT_TRUE(WaitUntil([&] { return rec.positions.back() >= 1000000; }, 5000));
    for (qint64 t : rec.positions)
        EXPECT_GE(t, 800000 - kFrameUs) << "a time from before the seek";
    EXPECT_FALSE(rec.Has(PlayerState::Step)) << "stepping is for seeks while paused";
}

TEST_F(PlayerTest, OpenPausedShowsTheFirstPictureAndWaits)
{
    MediaPlayer player;
    VideoWidget widget;
    Recorder rec(player);
    ASSERT_TRUE(Succeeded(player.Open(*av_, &widget, true)));
    EXPECT_TRUE(player.IsPaused());
    // The clip dialog places its end marker from the duration right after
    // opening.
    ASSERT_EQ(rec.opened.size(), 1u);
    EXPECT_NEAR(double(rec.opened[0]), 1.6e6, 0.1e6);
    ASSERT_TRUE(WaitUntil([&] { return !player.CurrentPicture().isNull(); }, 2000));
    EXPECT_EQ(FrameOf(player.CurrentPicture()), 0);
    Pump(300);
    EXPECT_EQ(FrameOf(player.CurrentPicture()), 0);
    EXPECT_EQ(rec.log, std::vector<std::string>{"opened"});
    ASSERT_FALSE(rec.positions.empty());
    EXPECT_EQ(rec.positions.back(), 0);
    EXPECT_TRUE(player.HasPosition());

    player.Resume();
    ASSERT_TRUE(WaitUntil([&] { return rec.positions.back() > 300000; }, 2000));
}

TEST_F(PlayerTest, SeekPastTheEndEndsAndSeekingBackPlaysAgain)
{
    for (const QString* path : {av_, video_, audio_}) {
        SCOPED_TRACE(path->toStdString());
        MediaPlayer player;
        Recorder rec(player);
        ASSERT_TRUE(Succeeded(player.Open(*path, nullptr)));
        player.Seek(60000000);
        ASSERT_TRUE(WaitUntil([&] { return rec.Has(PlayerState::Ended); }, 4000));
        rec.Clear();
        player.Seek(0);
        ASSERT_TRUE(WaitUntil([&] { return !rec.positions.empty() && rec.positions.back() < 500000; }, 3000));
        ASSERT_TRUE(WaitUntil([&] { return rec.Has(PlayerState::Ended); }, 5000));
    }
}

TEST_F(PlayerTest, BadFilesFailToOpenOrPlayWhatTheyHold)
{
    // Not media at all, or not there: Open fails with a message, nothing is open.
    QFile junk(Path("junk.mp4"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(5000, 'x'));
    junk.close();
    for (const QString& path : {Path("missing.mp4"), Path("junk.mp4")}) {
        MediaPlayer player;
        Recorder rec(player);
        const MediaError refused = player.Open(path, nullptr);
        EXPECT_TRUE(refused.IsError());
        EXPECT_TRUE(refused.message.contains(path)) << refused.message.toStdString();
        EXPECT_FALSE(player.IsOpen());
        EXPECT_TRUE(player.IsPaused());
        Pump(50);
        EXPECT_TRUE(rec.log.empty());
    }

    // Cut short, and damaged in the middle: plays what it can and ends.
    QFile source(*ts_);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    QByteArray damaged = whole;
    for (qsizetype i = whole.size() / 3; i < whole.size() / 2; ++i)
        damaged[i] = char((i * 7919) & 0xff);
    const std::vector<std::pair<QString, QByteArray>> broken = {
        {Path("short.ts"), whole.left(whole.size() / 2)},
        {Path("damaged.ts"), damaged},
    };
    for (const auto& [path, bytes] : broken) {
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        MediaPlayer player;
        Recorder rec(player);
        ASSERT_TRUE(Succeeded(player.Open(path, nullptr)));
        ASSERT_TRUE(WaitUntil([&] { return rec.Has(PlayerState::Ended); }, 6000));
        EXPECT_FALSE(rec.positions.empty());
    }
}

TEST_F(PlayerTest, CloseDuringSeekAndOpenWhilePlayingStayConsistent)
{
    MediaPlayer player;
    VideoWidget widget;
    Recorder rec(player);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(Succeeded(player.Open(i % 2 ? *av_ : *video_, &widget)));
        Pump(i * 15);
        player.Seek(900000);
        QElapsedTimer timer;
        timer.start();
        player.Close(i % 2 == 0);
        EXPECT_LT(timer.elapsed(), 1000);
    }
    ASSERT_TRUE(WaitUntil([&] { return rec.states.size() >= 12; }, 2000));
    Pump(200);
    // Each open said play and each close said stop, and nothing after.
    for (size_t i = 0; i < rec.states.size(); ++i)
        EXPECT_EQ(rec.states[i], i % 2 ? PlayerState::Stop : PlayerState::Play) << i;
    EXPECT_EQ(rec.states.size(), 12u);
    EXPECT_TRUE(player.CurrentPicture().isNull());

    // Opening another file while one plays: the first is closed, then the
    // second plays, and every later event belongs to the second. The first
    // lasts long enough not to end meanwhile on a slow (sanitizer) run.
    ClipSpec spec;
    spec.frames = 250;
    spec.audio = false;
    const QString longer = QFile::exists(Path("ten_seconds.mp4")) ? Path("ten_seconds.mp4")
                                                                  : MakeTestClip(dir_->path(), "ten_seconds.mp4", spec);
    rec.Clear();
    ASSERT_TRUE(Succeeded(player.Open(longer, &widget)));
    ASSERT_TRUE(WaitUntil([&] { return rec.positions.size() > 3; }, 8000));
    ASSERT_TRUE(Succeeded(player.Open(*audio_, &widget)));
    EXPECT_EQ(player.FileName(), *audio_);
    EXPECT_EQ(player.VideoStream(), -1);
    const size_t mark = rec.positions.size();
    ASSERT_TRUE(WaitUntil([&] { return rec.Has(PlayerState::Ended); }, 5000));
    const std::vector<std::string> expected = {"opened", "play", "stop", "opened", "play", "ended"};
    EXPECT_EQ(rec.log, expected);
    EXPECT_GT(rec.positions.size(), mark);
    EXPECT_TRUE(player.CurrentPicture().isNull()) << "the audio file shows no picture";
}

TEST_F(PlayerTest, HookErrorIsLoggedAndTheFrameShownAsDecoded)
{
    LogCapture log;
    MediaPlayer player;
    Recorder rec(player);
    player.SetVideoHook([](QImage& frame, int64_t, bool&) {
        QPainter(&frame).fillRect(kHookRect, Qt::red);
        throw std::runtime_error("layer failed");
    });
    ASSERT_TRUE(Succeeded(player.Open(*video_, nullptr, true)));
    ASSERT_TRUE(WaitUntil([&] { return !player.CurrentPicture().isNull(); }, 2000));
    log.Stop();
    const QImage picture = player.CurrentPicture();
    EXPECT_EQ(Grey(picture, kHookRect.center().x(), kHookRect.center().y()), Grey(picture, 20, 20));
    const QStringList logged = log.Lines();
    EXPECT_TRUE(logged.contains("Error occurs OnVideoHook: layer failed")) << logged.join("\n").toStdString();
}

TEST_F(PlayerTest, VolumeFollowsTheProgramsScaleAndHookDepthIsSettable)
{
    MediaPlayer quiet(128);
    EXPECT_EQ(quiet.VolumeMaximum(), 128);
    EXPECT_EQ(quiet.Volume(), 128);
    quiet.SetVolume(300);
    EXPECT_EQ(quiet.Volume(), 128);
    quiet.SetVolume(-4);
    EXPECT_EQ(quiet.Volume(), 0);

    MediaPlayer player(240);
    EXPECT_EQ(player.Volume(), 240);
    player.SetHookBitsPerPixel(24);
    QImage::Format seen = QImage::Format_Invalid;
    player.SetVideoHook([&](QImage& frame, int64_t, bool&) { seen = frame.format(); });
    ASSERT_TRUE(Succeeded(player.Open(*video_, nullptr, true)));
    ASSERT_TRUE(WaitUntil([&] { return !player.CurrentPicture().isNull(); }, 2000));
    player.Close();
    EXPECT_EQ(seen, QImage::Format_BGR888);
}

TEST_F(PlayerTest, DecoderPlayerAndRenderGiveAFrameTheSameTime)
{
    // The editors take key-frame times from the decoder, the preview draws
    // the layers at the player's times and the render at the encoder job's:
    // all count from the file's start, also when the picture starts after
    // the sound.
    ClipSpec spec;
    spec.frames = 40;
    const QString plain = MakeTestClip(dir_->path(), "pattern.mkv", spec);
    const QString late = WithVideoDelayed(plain, Path("late_video.mkv"), 200000);
    ASSERT_FALSE(late.isEmpty());

    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(late)));
    ASSERT_TRUE(dec.DecodeNextFrame());
    EXPECT_EQ(dec.FrameTime(), 200000);
    EXPECT_EQ(PatternFrameNumber(dec.FrameImage()), 0);

    MediaPlayer player;
    Recorder rec(player);
    std::mutex mutex;
    std::vector<int64_t> hookTimes;
    player.SetVideoHook([&](QImage&, int64_t t, bool&) {
        std::lock_guard lock(mutex);
        hookTimes.push_back(t);
    });
    ASSERT_TRUE(Succeeded(player.Open(late, nullptr, true)));
    ASSERT_TRUE(WaitUntil([&] { return !player.CurrentPicture().isNull(); }, 2000));
    {
        std::lock_guard lock(mutex);
        ASSERT_FALSE(hookTimes.empty());
        EXPECT_EQ(hookTimes.front(), 200000);
    }
    for (int64_t target : {600000LL, 1000000LL}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(Succeeded(dec.Seek(target)));
        ASSERT_TRUE(dec.DecodeNextFrame());
        rec.Clear();
        player.Seek(target);
        ASSERT_TRUE(WaitUntil([&] { return rec.Has(PlayerState::Step); }, 2000));
        EXPECT_EQ(rec.positions.back(), dec.FrameTime());
        EXPECT_EQ(PatternFrameNumber(player.CurrentPicture()), PatternFrameNumber(dec.FrameImage()));
    }
    player.Close();

    std::map<int, int64_t> decoded; // pattern number → time, first 20 frames
    ASSERT_TRUE(Succeeded(dec.Seek(0)));
    while (decoded.size() < 20 && dec.DecodeNextFrame())
        decoded[PatternFrameNumber(dec.FrameImage())] = dec.FrameTime();
    std::map<int, int64_t> rendered;
    EncoderJob job;
    job.SetFrameHook([&](int, QImage& frame, int number, int64_t t) {
        std::lock_guard lock(mutex);
        if (number < 20)
            rendered[PatternFrameNumber(frame)] = t;
    });
    const int task = job.AddTask(late).value;
    OutputOptions out;
    out.videoHook = true;
    out.videoCodec = "mpeg4";
    out.audioCodec = "mp2";
    ASSERT_TRUE(Succeeded(job.SetOutputFile(task, Path("late_video_render.avi"), out)));
    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitUntil([&] { return !job.Active(); }, 20000));
    std::lock_guard lock(mutex);
    EXPECT_EQ(rendered, decoded);
}

TEST(VideoWidgetTest, FitsThePictureWithBlackAround)
{
    VideoWidget widget;
    widget.resize(400, 200);
    EXPECT_EQ(VideoWidget::FitRect({160, 120}, {400, 200}), QRect(67, 0, 266, 200));
    EXPECT_EQ(VideoWidget::FitRect({160, 120}, {100, 300}), QRect(0, 112, 100, 75));
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(qRgb(200, 100, 50));
    widget.Slot()->Put(picture, 0);
    const QImage shot = widget.grab().toImage();
    EXPECT_EQ(shot.pixel(10, 100), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(390, 100), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(200, 100), qRgb(200, 100, 50));
    widget.Clear();
    EXPECT_EQ(widget.grab().toImage().pixel(200, 100), qRgb(0, 0, 0));
}

} // namespace
