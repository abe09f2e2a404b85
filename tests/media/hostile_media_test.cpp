// Hostile media, made here at run time: every way of opening a file that the
// programs use (probe, frame reading, seek, snapshot, player, transcode) must
// end with a clear error or a correct result: no crash, no hang, and under
// the sanitizer build no memory error.
#include "media/encoder_job.h"
#include "media/image_writer.h"
#include "media/media_decoder.h"
#include "media/media_player.h"
#include "media/media_probe.h"
#include "tests/media/encoder_test_support.h"
#include "tests/support/test_clips.h"
#include "tests/support/media_assert.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <thread>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Either accepts both outcomes, for cut files where it depends on how much of the container
// survived; even then a refusal must carry a proper error, which CheckOpen verifies.
enum class Expect { Works, Fails, Either };

// One row of kCases. The name is resolved inside the shared temporary folder. A default QSize is
// -1 x -1, for which isEmpty() is true, so {} turns a size check off.
struct Hostile {
    const char* name;
    Expect expect;
    QSize size;   // of the decoded pictures when it works (empty: not checked)
    QSize later = {};  // of the pictures after a change of size mid-stream (empty: none)
};

class HostileMedia : public ::testing::Test {
protected:
    // GoogleTest runs this once before the first test of the suite, so the clips are encoded once
    // and shared. The tests only read them; what they write goes under the prefixes shot_ and
    // out_, so no test changes another's input.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        const QString d = dir_->path();
        auto clip = [&](const QString& name, int w, int h, const QString& codec = {}, int frames = 12) {
            ClipSpec s;
            s.width = w;
            s.height = h;
            s.frames = frames;
            s.videoCodec = codec;
            return MakeTestClip(d, name, s);
        };
        auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(QDir(d).filePath(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        };
        auto bytesOf = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };

        write(QStringLiteral("zero.mp4"), {});
        QByteArray noise(64 * 1024, '\0');
        // The product is unsigned and wraps modulo 2^32, so the noise is the same on every run.
        // For example i = 1 gives 2654435761 >> 13 = 324027, whose low byte is 187.
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 2654435761u) >> 13);
        write(QStringLiteral("garbage.avi"), noise);

        const QByteArray avi = bytesOf(clip(QStringLiteral("src.avi"), 160, 120, {}, 25));
        // Whether 1024 bytes hold enough to describe the streams depends on the muxer, so this
        // case is allowed to open or to fail.
        write(QStringLiteral("header_only.avi"), avi.left(1024));
        write(QStringLiteral("truncated.avi"), avi.left(avi.size() / 2));
        write(QStringLiteral("avi_named.mp4"), avi);  // wrong extension, valid content
        const QByteArray mp4 = bytesOf(clip(QStringLiteral("src.mp4"), 160, 120, {}, 25));
        // An MP4 can not be read without its moov box. Whether the first third contains it depends
        // on where the muxer put it, hence Expect::Either.
        write(QStringLiteral("truncated.mp4"), mp4.left(mp4.size() / 3));

        // 4:2:0 sizes whose widths are no multiple of 16, a portrait phone
        // size, and odd sizes through a codec that takes any size.
        clip(QStringLiteral("w360x640.mp4"), 360, 640);
        // 426 is 26 * 16 + 10, so the last 16-pixel block of each row is only partly picture and
        // the decoder's padded lines are longer than the visible ones.
        clip(QStringLiteral("w426x240.mkv"), 426, 240);
        clip(QStringLiteral("w4x4.avi"), 4, 4);
        // Three frames keep this large clip cheap and are just enough for the minimum of 3 decoded
        // frames checked below.
        clip(QStringLiteral("w1080x1920.mp4"), 1080, 1920, {}, 3);
        clip(QStringLiteral("w1x1.mkv"), 1, 1, QStringLiteral("ffv1"));
        clip(QStringLiteral("w161x99.mkv"), 161, 99, QStringLiteral("ffv1"));

        // The picture size changes in the middle of a transport stream.
        const QByteArray a = bytesOf(clip(QStringLiteral("a.ts"), 160, 120));
        const QByteArray b = bytesOf(clip(QStringLiteral("b.ts"), 320, 240));
        // A transport stream is a run of self-contained packets with no index for the whole file,
        // so two of them can be joined by plain concatenation.
        write(QStringLiteral("size_change.ts"), a + b);

        QDir(d).mkdir(QStringLiteral("folder.mp4"));
        // Opening a FIFO for reading blocks until a writer comes, and none ever does here unless a
        // test's rescue code opens the other end.
        mkfifo(QFile::encodeName(QDir(d).filePath(QStringLiteral("pipe.mp4"))).constData(), 0600);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static QString Path(const char* name) { return dir_->filePath(QString::fromLatin1(name)); }

    // Runs work on a thread; a FIFO that blocks it is released by opening
    // its other end, so a failing test still ends.
    template <class F>
    static auto Bounded(const QString& path, F&& work)
    {
        // std::launch::async is needed: with a deferred launch the work would run inside get() on
        // this thread, and the time limit could not act.
        auto future = std::async(std::launch::async, std::forward<F>(work));
        if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "blocked on " << path.toStdString();
            // With O_NONBLOCK this open fails at once when no reader holds the FIFO, instead of
            // blocking the rescuer too. When a reader is waiting it succeeds, and the close then
            // gives that reader an end of file.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        // get() still waits for the work to end, so whatever the work captured by reference
        // outlives it, and an exception thrown in the worker is rethrown here.
        return future.get();
    }

    static QTemporaryDir* dir_;
};
QTemporaryDir* HostileMedia::dir_ = nullptr;

// Each test walks this whole table. A row without a fourth value has an empty later size, meaning
// that the picture size must stay the same throughout.
const Hostile kCases[] = {
    {"zero.mp4", Expect::Fails, {}},
    {"garbage.avi", Expect::Fails, {}},
    {"header_only.avi", Expect::Either, {}},
    {"truncated.avi", Expect::Either, QSize(160, 120)},
    {"truncated.mp4", Expect::Either, QSize(160, 120)},
    {"avi_named.mp4", Expect::Works, QSize(160, 120)},
    {"w360x640.mp4", Expect::Works, QSize(360, 640)},
    {"w426x240.mkv", Expect::Works, QSize(426, 240)},
    {"w4x4.avi", Expect::Works, QSize(4, 4)},
    {"w1080x1920.mp4", Expect::Works, QSize(1080, 1920)},
    {"w1x1.mkv", Expect::Works, QSize(1, 1)},
    {"w161x99.mkv", Expect::Works, QSize(161, 99)},
    {"size_change.ts", Expect::Works, QSize(160, 120), QSize(320, 240)},
    {"folder.mp4", Expect::Fails, {}},
    {"pipe.mp4", Expect::Fails, {}},
};

// Judges one attempt to open against the expectation of the row. Callers pass opened = false when
// a step refused the file, which fails the test for a Works row. Any refusal, also for an Either
// row, must have a text that contains the path.
void CheckOpen(const Hostile& c, bool opened, const QString& error, const QString& path, const char* how)
{
    SCOPED_TRACE(std::string(c.name) + " through " + how);
    if (c.expect == Expect::Works) {
        EXPECT_TRUE(opened) << error.toStdString();
    }
    if (c.expect == Expect::Fails) {
        EXPECT_FALSE(opened);
    }
    if (!opened) {
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

}  // namespace

TEST_F(HostileMedia, ProbeFramesSeekAndSnapshot)
{
    for (const Hostile& c : kCases) {
        const QString path = Path(c.name);
        const ProbeResult probe = Bounded(path, [&] { return MediaProbe::ProbeNow({path, 2, false, {}}); });
        // The path of the error is appended to its text, so the check for the path passes when
        // either of the two holds it.
        CheckOpen(c, !probe.error.IsError(), probe.error.Text() + QLatin1Char(' ') + probe.error.path, path, "probe");
        if (probe.error.IsError())
            continue;
        SCOPED_TRACE(c.name);

        MediaDecoder dec;
        // A file that the probe accepted must also open in the decoder, even for an Either row, so
        // the two can not disagree in that direction.
        ASSERT_TRUE(Succeeded(Bounded(path, [&] { return dec.Open(path); })));
        int frames = 0;
        QImage picture;
        QSize expected = c.size;
        // The clips made above have at most 25 frames, so the limit of 400 is reached only by a
        // decoder that never reports the end.
        while (dec.DecodeNextFrame() && frames < 400) {
            // Even frames ask for 32-bit and odd frames for 24-bit pixels in the same QImage, so
            // FrameInto can not simply keep the buffer of the frame before.
            ASSERT_TRUE(dec.FrameInto(picture, frames % 2 ? QImage::Format_BGR888 : QImage::Format_RGB32));
            // The switch goes one way: after the first 320x240 picture of size_change.ts, a return
            // to 160x120 fails the size check. Without a later size the comparison never matches,
            // since no picture is -1 x -1.
            if (picture.size() == c.later)
                expected = c.later;
            if (!expected.isEmpty()) {
                EXPECT_EQ(picture.size(), expected) << "frame " << frames;
            }
            ++frames;
        }
        // If the change never came, expected would still be 160x120 here and this check would
        // fail.
        if (!c.later.isEmpty()) {
            EXPECT_EQ(expected, c.later) << "the pictures after the change keep their size";
        }
        if (c.expect == Expect::Works) {
            EXPECT_GE(frames, 3);
            // Seek(0) rewinds to the first frame; a seek lands at or before the time.
            ASSERT_TRUE(Succeeded(dec.Seek(0)));
            ASSERT_TRUE(dec.DecodeNextFrame());
            EXPECT_EQ(dec.FrameTime(), 0);
            // The frame number is read from the drawn pattern, which is not attempted on the 4x4
            // and 1x1 clips.
            if (c.size.width() >= 16 && c.size.height() >= 16) {
                EXPECT_EQ(PatternFrameNumber(dec.FrameImage()), 0);
            }
        }
        // An unknown duration falls back to time 0. This is a condition and not an assertion
        // because a truncated file may open and yet have nothing to decode at its middle.
        if (dec.Seek(dec.Duration() > 0 ? dec.Duration() / 2 : 0).Ok() && dec.DecodeNextFrame()) {
            const QImage shot = dec.FrameImage();
            ASSERT_FALSE(shot.isNull());
            ImageWriter writer;
            // The full source name stays in the output name, as in shot_w4x4.avi.png, so clips
            // that differ only in extension can not collide.
            const QString out = dir_->filePath(QStringLiteral("shot_%1.png").arg(QString::fromLatin1(c.name)));
            EXPECT_TRUE(Succeeded(writer.Save(shot, out)));
            EXPECT_EQ(QImage(out).size(), shot.size());
        }
    }
}

TEST_F(HostileMedia, PlayerOpensOrRefusesWithoutBlocking)
{
    for (const Hostile& c : kCases) {
        const QString path = Path(c.name);
        MediaPlayer player;
        player.SetMute(true);
        // Open is called on this (the interface) thread as the programs do; a
        // FIFO must be refused before anything waits on it.
        std::atomic<bool> done{false};
        // Waits at most 2000 * 10 ms = 20 s, then frees a blocked Open. That is longer than the 15
        // s allowed below, so a blocked Open is both released and reported.
        std::thread release([&] {
            for (int i = 0; i < 2000 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!done) {
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        });
        const auto started = std::chrono::steady_clock::now();
        const MediaError error = player.Open(path, nullptr, true);
        const bool opened = error.Ok();
        // Must be set before the join, or the join would wait out the full 20 s even after a quick
        // Open.
        done = true;
        release.join();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15)) << c.name << " blocked Open";
        CheckOpen(c, opened, error.message, path, "player");
        if (opened) {
            // The spy is connected before Resume, so the first position signal can not slip past
            // it.
            QSignalSpy shown(&player, &MediaPlayer::PositionChanged);
            player.Resume();
            // Frames are shown at their own size.
            if (!c.size.isEmpty()) {
                ASSERT_TRUE(shown.wait(10000)) << c.name << " showed no frame";
                EXPECT_EQ(player.CurrentPicture().size(), c.size) << c.name;
            }
            // Closing shortly after a seek, with the event loop run in between, exercises the
            // shutdown of a player that is still at work.
            player.Seek(0);
            QTest::qWait(100);
            player.Close();
        }
    }
}

TEST_F(HostileMedia, TranscodeEndsWithAnOutputOrAClearError)
{
    for (const Hostile& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.name);
        EncoderJob job;
        JobRecorder rec(job);
        // The size test keeps pixel (1, 1) inside the picture: the 4x4 clip is painted, the 1x1
        // clip is left alone.
        job.SetFrameHook([](int, QImage& frame, int, int64_t) {
            if (frame.width() > 2 && frame.height() > 2)
                frame.setPixel(1, 1, 0xffffffff);
        });
        const MediaResult<int> added = Bounded(path, [&] { return job.AddTask(path); });
        const int task = added.value;
        // A negative task number means that the input was refused, so there is nothing to run.
        if (task < 0) {
            CheckOpen(c, false, added.error.message, path, "encoder input");
            continue;
        }
        OutputOptions o;
        o.videoCodec = QStringLiteral("mpeg4");
        o.disableSubtitles = true;
        o.videoHook = true;
        // Chroma at half resolution needs even sides, so an odd clip is scaled up by one each way:
        // 161x99 becomes 162x100 and 1x1 becomes 2x2. Both odd clips in the table are odd in both
        // directions.
        if (!c.size.isEmpty() && (c.size.width() % 2 || c.size.height() % 2))
            o.frameSize = QStringLiteral("%1x%2").arg(c.size.width() + 1).arg(c.size.height() + 1);
        const QString out = dir_->filePath(QStringLiteral("out_%1.avi").arg(QString::fromLatin1(c.name)));
        // An input may pass AddTask and be refused only here; the message must then still name the
        // input path, not the output.
        if (const MediaError refused = job.SetOutputFile(task, out, o); refused.IsError()) {
            CheckOpen(c, false, refused.message, path, "encoder output");
            continue;
        }
        ASSERT_TRUE(Succeeded(job.Start()));
        ASSERT_TRUE(WaitForEnd(rec, 120000));
        const bool failed = !rec.Errors().isEmpty();
        if (c.expect == Expect::Works) {
            EXPECT_FALSE(failed) << rec.Errors().toStdString();
        }
        // A bad input that got past both earlier steps must at least fail during the run.
        if (c.expect == Expect::Fails) {
            EXPECT_TRUE(failed);
        }
        if (failed) {
            // A clear error names the file.
            EXPECT_TRUE(rec.Errors().contains(path)) << rec.Errors().toStdString();
        } else {
            // A task that finished wrote pictures, never an empty output.
            MediaDecoder check;
            ASSERT_TRUE(Succeeded(check.Open(out)));
            EXPECT_TRUE(check.DecodeNextFrame());
        }
    }
}
