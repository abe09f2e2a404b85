// EncoderJob round trips on clips written at run time, checked by probing and
// decoding the results: sizes after scale, pad and crop, rates, channels,
// volume, cuts, the per-frame hook, joins, pause/resume/stop, progress and
// termination, and bad input and output of every kind.
#include "encoder_test_support.h"
#include "services/log.h"
#include "tests/support/temp_program_dir.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_clips.h"
#include "tests/support/media_assert.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <sys/mount.h>
#include <chrono>
#include <thread>

namespace {

bool Near(QRgb c, QRgb want, int tolerance = 48)
{
    return std::abs(qRed(c) - qRed(want)) <= tolerance && std::abs(qGreen(c) - qGreen(want)) <= tolerance &&
           std::abs(qBlue(c) - qBlue(want)) <= tolerance;
}

class EncoderJobTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
    QString Clip(const QString& name, const ClipSpec& spec = {}, const ClipPainter& painter = {})
    {
        return MakeTestClip(dir.path(), name, spec, painter);
    }
    // A high bit rate keeps the pictures close to what was painted.
    static OutputOptions Clean()
    {
        OutputOptions o;
        o.videoCodec = QStringLiteral("mpeg4");
        o.videoBitrate = 3000000;
        o.disableSubtitles = true;
        return o;
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(EncoderJobTest, SizesRatesChannelsAndVolume)
{
    // Left half red, right half blue, on every frame.
    const QString source = Clip(QStringLiteral("halves.mp4"), {}, [](QImage& f, int) {
        QPainter p(&f);
        p.fillRect(0, 0, 80, 120, QColor(220, 20, 20));
        p.fillRect(80, 0, 80, 120, QColor(20, 20, 220));
    });
    EncoderJob job;
    JobRecorder rec(job);
    auto add = [&](const QString& name, const OutputOptions& o) {
        const MediaResult<int> tAdded = job.AddTask(source);
        ASSERT_TRUE(Succeeded(tAdded));
        const int t = tAdded.value;
        ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(name), o)));
    };
    // Letterbox the converter's way: picture 80x40, padding 20 above and below.
    OutputOptions box = Clean();
    box.frameSize = QStringLiteral("80x40");
    box.padTop = box.padBottom = 20;
    add(QStringLiteral("box.avi"), box);
    // The watermarking program's way: -s is the picture, -vf pads to the frame.
    OutputOptions vf = Clean();
    vf.frameSize = QStringLiteral("160x90");
    vf.videoFilters << QStringLiteral("pad=160:120:0:15:black");
    add(QStringLiteral("vf.avi"), vf);
    // Crop the blue half away, scale back to 160x120.
    OutputOptions crop = Clean();
    crop.extraOptions = QStringLiteral("croptop=0\r\ncropbottom=0\r\ncropleft=0\r\ncropright=80\r\n");
    crop.frameSize = QStringLiteral("160x120");
    add(QStringLiteral("crop.avi"), crop);
    // Rates and channels.
    OutputOptions rates = Clean();
    rates.frameRate = QStringLiteral("10");
    rates.audioSampleRate = 22050;
    rates.audioChannels = 1;
    rates.aspect = QStringLiteral("16:9");
    add(QStringLiteral("rates.avi"), rates);
    // Volume: the same sound at 256 (unchanged) and at 64 (a quarter).
    OutputOptions full;
    full.volume = 256;
    add(QStringLiteral("full.wav"), full);
    OutputOptions quarter;
    quarter.volume = 64;
    add(QStringLiteral("quarter.wav"), quarter);

    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitForEnd(rec));
    ASSERT_TRUE(rec.Errors().isEmpty()) << rec.Errors().toStdString();

    const Probed b = ProbeFile(Path(QStringLiteral("box.avi")));
    EXPECT_EQ(b.width, 80);
    EXPECT_EQ(b.height, 80);
    const auto boxFrames = DecodeAll(Path(QStringLiteral("box.avi")));
    ASSERT_FALSE(boxFrames.empty());
    EXPECT_TRUE(Near(boxFrames[5].pixel(40, 5), qRgb(0, 0, 0)));
    EXPECT_TRUE(Near(boxFrames[5].pixel(40, 75), qRgb(0, 0, 0)));
    EXPECT_TRUE(Near(boxFrames[5].pixel(20, 40), qRgb(220, 20, 20)));
    EXPECT_TRUE(Near(boxFrames[5].pixel(60, 40), qRgb(20, 20, 220)));

    const Probed v = ProbeFile(Path(QStringLiteral("vf.avi")));
    EXPECT_EQ(v.width, 160);
    EXPECT_EQ(v.height, 120);
    const auto vfFrames = DecodeAll(Path(QStringLiteral("vf.avi")));
    ASSERT_FALSE(vfFrames.empty());
    EXPECT_TRUE(Near(vfFrames[5].pixel(40, 6), qRgb(0, 0, 0)));
    EXPECT_TRUE(Near(vfFrames[5].pixel(40, 60), qRgb(220, 20, 20)));
    EXPECT_TRUE(Near(vfFrames[5].pixel(40, 112), qRgb(0, 0, 0)));

    const auto cropFrames = DecodeAll(Path(QStringLiteral("crop.avi")));
    ASSERT_FALSE(cropFrames.empty());
    EXPECT_TRUE(Near(cropFrames[5].pixel(10, 60), qRgb(220, 20, 20)));
    EXPECT_TRUE(Near(cropFrames[5].pixel(150, 60), qRgb(220, 20, 20)));

    const Probed r = ProbeFile(Path(QStringLiteral("rates.avi")));
    EXPECT_EQ(av_cmp_q(r.frameRate, AVRational{10, 1}), 0);
    EXPECT_EQ(r.sampleRate, 22050);
    EXPECT_EQ(r.channels, 1);
    // Display aspect 16:9 on a 160x120 picture: samples 4:3 wide.
    EXPECT_EQ(av_cmp_q(r.sar, AVRational{4, 3}), 0) << r.sar.num << ":" << r.sar.den;
    const size_t rateFrames = DecodeAll(Path(QStringLiteral("rates.avi"))).size();
    EXPECT_GE(rateFrames, 9u);
    EXPECT_LE(rateFrames, 11u);

    const int fullPeak = WavPeak(Path(QStringLiteral("full.wav")));
    const int quarterPeak = WavPeak(Path(QStringLiteral("quarter.wav")));
    ASSERT_GT(fullPeak, 1000);
    EXPECT_NEAR(double(quarterPeak) / fullPeak, 0.25, 0.02);
}

TEST_F(EncoderJobTest, StartAndRecordingTime)
{
    ClipSpec spec;
    spec.frames = 50;  // 2 s, frame n painted with its number
    const QString source = Clip(QStringLiteral("numbered.mp4"), spec);
    EncoderJob job;
    JobRecorder rec(job);
    // Output-side start (decode, then drop) and input-side start (seek, then cut the pre-roll).
    OutputOptions out = Clean();
    out.startTime = 500000;
    out.recordingTime = 1000000;
    int t = job.AddTask(source).value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("outside.avi")), out)));
    InputOptions in;
    in.startTime = 500000;
    t = job.AddTask(source, in).value;
    OutputOptions out2 = Clean();
    out2.recordingTime = 1000000;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("inside.avi")), out2)));
    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitForEnd(rec));
    ASSERT_TRUE(rec.Errors().isEmpty()) << rec.Errors().toStdString();

    for (const char* name : {"outside.avi", "inside.avi"}) {
        SCOPED_TRACE(name);
        std::vector<int64_t> times;
        const auto frames = DecodeAll(Path(QLatin1String(name)), &times);
        ASSERT_GE(frames.size(), 24u);
        EXPECT_LE(frames.size(), 26u);
        // Frame 13 (0.52 s) is the first at or after 0.5 s; the output starts at 0.
        EXPECT_EQ(PatternFrameNumber(frames.front()), 13);
        EXPECT_LT(times.front(), 40000);
        EXPECT_NEAR(ProbeFile(Path(QLatin1String(name))).duration, 1.0, 0.1);
        // Progress counts to the cut length.
        EXPECT_EQ(rec.progress.back().total, 1000000);
    }
}

TEST_F(EncoderJobTest, HookPaintsInPlaceOneFrameAtATimeInOrder)
{
    const QString source = Clip(QStringLiteral("hooked.mp4"));
    EncoderJob job;
    JobRecorder rec(job);
    struct Call {
        int task, number;
        int64_t time;
        QImage::Format format;
        const uchar* bits;
    };
    // The hook writes on the job's thread and the test reads after the end;
    // the end arrives through Qt's event queue, whose locking the thread
    // sanitizer cannot see, so the hand-over has a lock of its own.
    std::mutex callsMutex;
    std::vector<Call> calls;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    job.SetFrameHook([&](int task, QImage& frame, int number, int64_t time) {
        if (inside.fetch_add(1) != 0)
            overlapped = true;
        {
            std::lock_guard lock(callsMutex);
            calls.push_back({task, number, time, frame.format(), frame.constBits()});
        }
        QPainter p(&frame);
        p.fillRect(60, 40, 40, 40, QColor(255, 0, 0));
        p.end();
        inside.fetch_sub(1);
    });
    OutputOptions o32 = Clean();
    o32.videoHook = true;
    o32.hookBitsPerPixel = 32;
    OutputOptions o24 = o32;
    o24.hookBitsPerPixel = 24;
    OutputOptions none = Clean();  // hook off: frames pass untouched
    int t = job.AddTask(source).value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("h32.avi")), o32)));
    t = job.AddTask(source).value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("h24.avi")), o24)));
    t = job.AddTask(source).value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("none.avi")), none)));
    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitForEnd(rec));
    ASSERT_TRUE(rec.Errors().isEmpty()) << rec.Errors().toStdString();

    EXPECT_FALSE(overlapped);
    std::lock_guard lock(callsMutex);
    ASSERT_EQ(calls.size(), 50u);  // 25 frames in each hooked task
    for (size_t i = 0; i < calls.size(); ++i) {
        const int task = i < 25 ? 0 : 1;
        const int n = int(i % 25);
        EXPECT_EQ(calls[i].task, task);
        EXPECT_EQ(calls[i].number, n);
        EXPECT_EQ(calls[i].time, n * 40000);
        EXPECT_EQ(calls[i].format, task == 0 ? QImage::Format_RGB32 : QImage::Format_BGR888);
        // The engine reuses its own picture buffer from frame to frame.
        EXPECT_EQ(calls[i].bits, calls[task * 25].bits);
    }
    for (const char* name : {"h32.avi", "h24.avi"}) {
        const auto frames = DecodeAll(Path(QLatin1String(name)));
        ASSERT_EQ(frames.size(), 25u) << name;
        for (const QImage& f : frames)
            EXPECT_TRUE(Near(f.pixel(80, 60), qRgb(255, 0, 0))) << name;
        EXPECT_EQ(PatternFrameNumber(frames[7]), 7);
    }
    const auto plain = DecodeAll(Path(QStringLiteral("none.avi")));
    ASSERT_EQ(plain.size(), 25u);
    EXPECT_FALSE(Near(plain[3].pixel(80, 60), qRgb(255, 0, 0)));
}

TEST_F(EncoderJobTest, HookSeesTheDecodedPictureBeforeCropScalePadAndRate)
{
    // Layers and effect regions are placed in source pixels (the editors and
    // the preview show the source), so the hook gets every decoded frame at
    // the source's size, and the crop, scale, padding and frame rate of the
    // output come after it.
    const QString source = Clip(QStringLiteral("grey.mp4"), {}, [](QImage& f, int) { f.fill(QColor(128, 128, 128)); });
    EncoderJob job;
    JobRecorder rec(job);
    std::mutex seenMutex;  // the hook's thread writes, the test reads after the end
    std::vector<QSize> sizes;
    std::vector<int64_t> times;
    job.SetFrameHook([&](int, QImage& frame, int, int64_t time) {
        {
            std::lock_guard lock(seenMutex);
            sizes.push_back(frame.size());
            times.push_back(time);
        }
        QPainter p(&frame);
        p.fillRect(0, 0, 80, 60, QColor(255, 0, 0));  // the top-left quarter of the source
    });
    OutputOptions o = Clean();
    o.videoHook = true;
    o.extraOptions = QStringLiteral("croptop=0\r\ncropbottom=0\r\ncropleft=0\r\ncropright=80\r\n");
    o.frameSize = QStringLiteral("80x60");  // the kept left half, halved
    o.padTop = o.padBottom = 30;
    o.frameRate = QStringLiteral("50");
    int t = job.AddTask(source).value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("boxed.avi")), o)));
    // A cut: only the frames kept are hooked, with their times in the source.
    OutputOptions cut = o;
    cut.startTime = 400000;
    cut.recordingTime = 400000;
    t = job.AddTask(source).value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("cut.avi")), cut)));
    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitForEnd(rec));
    ASSERT_TRUE(rec.Errors().isEmpty()) << rec.Errors().toStdString();

    {
        std::lock_guard lock(seenMutex);
        ASSERT_EQ(sizes.size(), 35u);  // once per decoded frame, not per output frame
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i], QSize(160, 120));
            EXPECT_EQ(times[i], i < 25 ? int64_t(i) * 40000 : 400000 + int64_t(i - 25) * 40000);
        }
    }
    const Probed p = ProbeFile(Path(QStringLiteral("boxed.avi")));
    EXPECT_EQ(p.width, 80);
    EXPECT_EQ(p.height, 120);
    const auto frames = DecodeAll(Path(QStringLiteral("boxed.avi")));
    ASSERT_GE(frames.size(), 48u);
    for (const QImage& f : {frames[3], frames[40]}) {
        EXPECT_TRUE(Near(f.pixel(40, 12), qRgb(0, 0, 0)));        // padding above
        EXPECT_TRUE(Near(f.pixel(40, 44), qRgb(255, 0, 0)));      // painted quarter, scaled
        EXPECT_TRUE(Near(f.pixel(40, 76), qRgb(128, 128, 128)));  // the rest of the kept half
        EXPECT_TRUE(Near(f.pixel(40, 108), qRgb(0, 0, 0)));       // padding below
    }
}

TEST_F(EncoderJobTest, HookTakesPicturesOfEveryKindOfSource)
{
    // A palette picture (a PNG of 256 colours) decodes to a format the
    // colour converter cannot write back; the hook still gets it and its
    // painting reaches the output.
    QImage indexed(160, 120, QImage::Format_Indexed8);
    indexed.setColorCount(2);
    indexed.setColor(0, qRgb(128, 128, 128));
    indexed.setColor(1, qRgb(0, 0, 255));
    indexed.fill(0);
    for (int y = 0; y < 60; ++y)
        for (int x = 80; x < 160; ++x)
            indexed.setPixel(x, y, 1);
    const QString picture = Path(QStringLiteral("palette.png"));
    ASSERT_TRUE(indexed.save(picture));
    EncoderJob job;
    JobRecorder rec(job);
    std::atomic<int> calls{0};  // written on the hook's thread
    job.SetFrameHook([&](int, QImage& frame, int, int64_t) {
        ++calls;
        EXPECT_EQ(frame.size(), QSize(160, 120));
        EXPECT_TRUE(Near(frame.pixel(120, 30), qRgb(0, 0, 255), 8));
        QPainter p(&frame);
        p.fillRect(0, 0, 80, 60, QColor(255, 0, 0));
    });
    OutputOptions o = Clean();
    o.videoHook = true;
    const MediaResult<int> tAdded = job.AddTask(picture);
    ASSERT_TRUE(Succeeded(tAdded));
    const int t = tAdded.value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("palette.avi")), o)));
    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitForEnd(rec));
    ASSERT_TRUE(rec.Errors().isEmpty()) << rec.Errors().toStdString();
    EXPECT_EQ(calls.load(), 1);
    const auto frames = DecodeAll(Path(QStringLiteral("palette.avi")));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(Near(frames[0].pixel(40, 30), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(frames[0].pixel(120, 30), qRgb(0, 0, 255)));
    EXPECT_TRUE(Near(frames[0].pixel(40, 90), qRgb(128, 128, 128)));
}

TEST_F(EncoderJobTest, HookErrorIsLoggedAndTheFramePassesAsDecoded)
{
    const QString source = Clip(QStringLiteral("throwing.mp4"), {}, [](QImage& f, int) { f.fill(QColor(0, 160, 0)); });
    LogCapture log;
    EncoderJob job;
    JobRecorder rec(job);
    job.SetFrameHook(
        [](int, QImage& frame, int number, int64_t) {
            QPainter p(&frame);
            p.fillRect(0, 0, frame.width(), frame.height(), QColor(255, 0, 0));
            p.end();
            if (number % 2)
                throw std::runtime_error("layer failed");
        },
        QStringLiteral("Error occurs VideoHook event: "));
    OutputOptions o = Clean();
    o.videoHook = true;
    const int t = job.AddTask(source).value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("out.avi")), o)));
    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitForEnd(rec));
    log.Stop();
    EXPECT_TRUE(rec.Errors().isEmpty()) << rec.Errors().toStdString();
    EXPECT_EQ(log.Lines().filter(QStringLiteral("Error occurs VideoHook event: layer failed")).size(), 12);

    const auto frames = DecodeAll(Path(QStringLiteral("out.avi")));
    ASSERT_EQ(frames.size(), 25u);
    for (size_t n = 0; n < frames.size(); ++n)
        EXPECT_TRUE(Near(frames[n].pixel(80, 60), n % 2 ? qRgb(0, 160, 0) : qRgb(255, 0, 0))) << n;
}

TEST_F(EncoderJobTest, JoinsThreePiecesOneAfterAnother)
{
    const int lengths[] = {10, 15, 20};
    QStringList pieces, mp4Pieces;
    for (int i = 0; i < 3; ++i) {
        ClipSpec spec;
        spec.frames = lengths[i];
        pieces << Clip(QStringLiteral("piece%1.avi").arg(i), spec);
        mp4Pieces << Clip(QStringLiteral("piece%1.mp4").arg(i), spec);
    }
    EncoderJob job;
    JobRecorder rec(job);
    // Streams copied, as the merge joins do.
    int t = job.AddTask(pieces[0]).value;
    ASSERT_TRUE(Succeeded(job.AddInputFile(t, pieces[1])));
    ASSERT_TRUE(Succeeded(job.AddInputFile(t, pieces[2])));
    OutputOptions copy;
    copy.videoCodec = copy.audioCodec = QStringLiteral("copy");
    copy.joinInputs = true;
    copy.aspect = QStringLiteral("1.33333333333333");
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("joined.avi")), copy)));
    // A container rule that names an encoder converts the picture while joining.
    t = job.AddTask(mp4Pieces[0]).value;
    ASSERT_TRUE(Succeeded(job.AddInputFile(t, mp4Pieces[1])));
    ASSERT_TRUE(Succeeded(job.AddInputFile(t, mp4Pieces[2])));
    OutputOptions mkv = copy;
    mkv.videoCodec = QStringLiteral("libx264");
    mkv.videoPreset = QStringLiteral("libx264-default");
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("joined.mkv")), mkv)));
    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitForEnd(rec));
    ASSERT_TRUE(rec.Errors().isEmpty()) << rec.Errors().toStdString();

    for (const char* name : {"joined.avi", "joined.mkv"}) {
        SCOPED_TRACE(name);
        const Probed p = ProbeFile(Path(QLatin1String(name)));
        EXPECT_NEAR(p.duration, 1.8, 0.12);
        std::vector<int64_t> times;
        const auto frames = DecodeAll(Path(QLatin1String(name)), &times);
        ASSERT_EQ(frames.size(), 45u);
        // Each piece's frames in order, each piece after the one before.
        std::vector<int> numbers;
        for (const QImage& f : frames)
            numbers.push_back(PatternFrameNumber(f));
        std::vector<int> expected;
        for (int len : lengths)
            for (int n = 0; n < len; ++n)
                expected.push_back(n % 32);
        EXPECT_EQ(numbers, expected);
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GT(times[i], times[i - 1]);
        // Each piece starts where the pieces before it end.
        const QStringList& used = QLatin1String(name) == QLatin1String("joined.avi") ? pieces : mp4Pieces;
        const double second = ProbeFile(used[0]).duration * 1e6;
        const double third = second + ProbeFile(used[1]).duration * 1e6;
        EXPECT_NEAR(double(times[10]), second, 45000.0);
        EXPECT_NEAR(double(times[25]), third, 45000.0);
    }
    EXPECT_EQ(ProbeFile(Path(QStringLiteral("joined.mkv"))).videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(ProbeFile(Path(QStringLiteral("joined.mkv"))).audioCodec, QStringLiteral("aac"));
}

TEST_F(EncoderJobTest, PauseResumeAndStop)
{
    ClipSpec spec;
    spec.frames = 50;
    const QString source = Clip(QStringLiteral("slow.mp4"), spec);
    std::atomic<int> hooked{0};
    auto slowHook = [&](int, QImage&, int, int64_t) {
        ++hooked;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    OutputOptions o = Clean();
    o.videoHook = true;
    {
        EncoderJob job;
        JobRecorder rec(job);
        job.SetFrameHook(slowHook);
        const int t = job.AddTask(source).value;
        ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("paused.avi")), o)));
        ASSERT_TRUE(Succeeded(job.Start()));
        while (hooked < 5)
            Pump(5);
        job.Pause();
        // Frames already on their way drain; then nothing moves.
        for (int last = -1, i = 0; i < 40 && hooked != last; ++i) {
            last = hooked;
            Pump(150);
        }
        const int atPause = hooked;
        Pump(400);
        EXPECT_EQ(hooked, atPause);
        EXPECT_LT(atPause, 50);
        EXPECT_TRUE(job.Active());
        EXPECT_TRUE(job.Paused());
        EXPECT_FALSE(rec.Ended());
        job.Resume();
        ASSERT_TRUE(WaitForEnd(rec));
        EXPECT_EQ(hooked, 50);
        ASSERT_EQ(rec.terminations.size(), 2u);
        EXPECT_TRUE(rec.terminations[0].finished);
        EXPECT_EQ(DecodeAll(Path(QStringLiteral("paused.avi"))).size(), 50u);
    }
    hooked = 0;
    {
        EncoderJob job;
        JobRecorder rec(job);
        job.SetFrameHook(slowHook);
        int t = job.AddTask(source).value;
        ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("stopped.avi")), o)));
        t = job.AddTask(source).value;
        ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("never.avi")), o)));
        const QStringList before = Files();
        ASSERT_TRUE(Succeeded(job.Start()));
        while (hooked < 15)
            Pump(5);
        job.Stop(true);
        EXPECT_FALSE(job.Active());
        ASSERT_TRUE(WaitForEnd(rec, 5000));
        ASSERT_EQ(rec.terminations.size(), 2u);
        EXPECT_EQ(rec.terminations[0].task, 0);
        EXPECT_FALSE(rec.terminations[0].finished);
        EXPECT_FALSE(rec.terminations[0].error);
        EXPECT_EQ(rec.terminations[1].task, -1);
        EXPECT_FALSE(rec.terminations[1].finished);
        // The partial output stays, closed properly; nothing else changed.
        EXPECT_EQ(Files(), before);
        const auto frames = DecodeAll(Path(QStringLiteral("stopped.avi")));
        EXPECT_GE(frames.size(), 5u);
        EXPECT_LT(frames.size(), 50u);
        EXPECT_EQ(QFileInfo(Path(QStringLiteral("never.avi"))).size(), 0);
        // Cleared tasks take the empty file of the task that never ran with them.
        EXPECT_TRUE(Succeeded(job.ClearTasks()));
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("never.avi"))));
        EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("stopped.avi"))));
    }
    hooked = 0;
    {
        // A stop while paused ends the run too, without waiting for a resume.
        EncoderJob job;
        JobRecorder rec(job);
        job.SetFrameHook(slowHook);
        const int t = job.AddTask(source).value;
        ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("paused_then_stopped.avi")), o)));
        ASSERT_TRUE(Succeeded(job.Start()));
        while (hooked < 3)
            Pump(5);
        job.Pause();
        Pump(50);
        job.Stop(false);
        ASSERT_TRUE(WaitForEnd(rec, 10000));
        EXPECT_FALSE(job.Active());
        EXPECT_FALSE(rec.terminations.front().finished);
        EXPECT_LT(hooked, 50);
    }
    hooked = 0;
    {
        // A stop that comes as one task ends and before the next begins: the
        // next never runs, so clearing the tasks takes its empty file away.
        EncoderJob job;
        JobRecorder rec(job);
        job.SetFrameHook([&](int task, QImage& frame, int number, int64_t time) {
            slowHook(task, frame, number, time);
            if (number == 49)  // the last frame: the first task is all read by now
                job.Stop(false);
        });
        int t = job.AddTask(source).value;
        ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("whole.avi")), o)));
        t = job.AddTask(source).value;
        ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("next.avi")), o)));
        ASSERT_TRUE(Succeeded(job.Start()));
        ASSERT_TRUE(WaitForEnd(rec, 20000));
        ASSERT_EQ(rec.terminations.size(), 2u);
        EXPECT_EQ(rec.terminations[0].task, 0);
        EXPECT_EQ(rec.terminations[1].task, -1);
        EXPECT_FALSE(rec.terminations[1].finished);
        EXPECT_EQ(hooked, 50);
        EXPECT_TRUE(Succeeded(job.ClearTasks()));
        EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("whole.avi"))));
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("next.avi"))));
    }
}

TEST_F(EncoderJobTest, ProgressTerminationPreviewAndPriority)
{
    const QString source = Clip(QStringLiteral("events.mp4"));
    TestPlatform().clear();
    EncoderJob job;
    JobRecorder rec(job);
    job.SetThreadPriority(1);
    job.SetPreview(true);
    job.SetFrameHook([](int, QImage&, int, int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(15)); });
    OutputOptions o = Clean();
    o.videoHook = true;
    for (int i = 0; i < 2; ++i) {
        const int t = job.AddTask(source).value;
        ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("out%1.avi").arg(i)), o)));
    }
    EXPECT_EQ(job.TaskCount(), 2);
    EXPECT_EQ(job.OutputOptionsOf(1).fileName, Path(QStringLiteral("out1.avi")));
    ASSERT_TRUE(Succeeded(job.Start()));
    EXPECT_TRUE(job.Active());
    EXPECT_TRUE(Failed(job.Start()));
    EXPECT_TRUE(Failed(job.ClearTasks()));
    EXPECT_TRUE(Failed(job.RemoveTask(0)));
    EXPECT_EQ(job.TaskCount(), 2);
    ASSERT_TRUE(WaitForEnd(rec));
    EXPECT_FALSE(job.Active());
    EXPECT_FALSE(rec.offThread);

    ASSERT_EQ(rec.terminations.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rec.terminations[i].task, i < 2 ? i : -1);
        EXPECT_TRUE(rec.terminations[i].finished);
        EXPECT_FALSE(rec.terminations[i].error);
    }
    for (int task = 0; task < 2; ++task) {
        std::vector<ProgressEvent> mine;
        for (const ProgressEvent& p : rec.progress)
            if (p.task == task)
                mine.push_back(p);
        ASSERT_GE(mine.size(), 2u);
        for (size_t i = 1; i < mine.size(); ++i)
            EXPECT_GE(mine[i].position, mine[i - 1].position);
        EXPECT_EQ(mine.back().position, mine.back().total);
        EXPECT_NEAR(double(mine.back().total), 1000000.0, 60000.0);
    }
    ASSERT_FALSE(rec.previews.empty());
    EXPECT_EQ(rec.previews.front().size(), QSize(160, 120));
    // Every worker thread (control, hook, writing) took the priority.
    EXPECT_GE(TestPlatform().calls().count(QStringLiteral("SetCurrentThreadPriority:1")), 3);
}

TEST_F(EncoderJobTest, PreviewsAreDroppedWhileTheInterfaceIsBusy)
{
    ClipSpec spec;
    spec.frames = 50;
    const QString source = Clip(QStringLiteral("busy.mp4"), spec);
    EncoderJob job;
    JobRecorder rec(job);
    std::atomic<int> hooked{0};
    job.SetFrameHook([&](int, QImage&, int, int64_t) {
        ++hooked;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    });
    job.SetPreview(true);
    OutputOptions o = Clean();
    o.videoHook = true;
    const int t = job.AddTask(source).value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("busy.avi")), o)));
    ASSERT_TRUE(Succeeded(job.Start()));
    // The interface thread is busy (it only sleeps) while the job goes on:
    // nothing is delivered meanwhile. Slow builds may take a while to start.
    const int before = hooked;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (hooked - before < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int during = hooked - before;
    QCoreApplication::processEvents();
    EXPECT_GE(during, 5);
    // Many frames passed; at most one picture waited for the interface.
    EXPECT_LE(rec.previews.size(), 1u);
    ASSERT_TRUE(WaitForEnd(rec));
    EXPECT_GE(rec.previews.size(), 2u);
    EXPECT_LT(rec.previews.size(), 50u);
}

TEST_F(EncoderJobTest, BrokenAndUnusualInputs)
{
    EncoderJob job;
    const QString missing = Path(QStringLiteral("missing.avi"));
    const MediaError refusal7 = job.AddTask(missing).error;
    EXPECT_TRUE(refusal7.IsError());
    EXPECT_TRUE(refusal7.message.contains(missing)) << refusal7.message.toStdString();
    QFile(Path(QStringLiteral("empty.avi"))).open(QIODevice::WriteOnly);
    const MediaError refusal8 = job.AddTask(Path(QStringLiteral("empty.avi"))).error;
    EXPECT_TRUE(refusal8.IsError());
    EXPECT_TRUE(refusal8.message.contains(QStringLiteral("empty"))) << refusal8.message.toStdString();
    {
        QFile garbage(Path(QStringLiteral("garbage.mp4")));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        QByteArray bytes(200000, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919 + 13) % 251);
        garbage.write(bytes);
    }
    EXPECT_EQ(job.AddTask(Path(QStringLiteral("garbage.mp4"))).value, -1);
    EXPECT_EQ(job.AddTask(dir.path()).value, -1);
    EXPECT_EQ(job.TaskCount(), 0);

    // Truncated files: convert what can be read, or refuse clearly; never crash or hang.
    ClipSpec spec;
    spec.frames = 50;
    for (const char* name : {"cut.mpg", "cut.avi", "cut.mp4", "cut.mkv"}) {
        const QString whole = Clip(QStringLiteral("whole_") + QLatin1String(name), spec);
        QFile in(whole);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(Path(QLatin1String(name)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.read(in.size() / 2));
    }
    // Sound only, picture only.
    ClipSpec toneOnly;
    toneOnly.video = false;
    const QString tone = Clip(QStringLiteral("tone.wav"), toneOnly);
    ClipSpec silent;
    silent.audio = false;
    const QString mute = Clip(QStringLiteral("mute.mp4"), silent);

    JobRecorder rec(job);
    QStringList outputs;
    for (const char* name : {"cut.mpg", "cut.avi", "cut.mp4", "cut.mkv"}) {
        const MediaResult<int> added = job.AddTask(Path(QLatin1String(name)));
        const int t = added.value;
        if (t < 0) {
            EXPECT_TRUE(added.error.message.contains(Path(QLatin1String(name)))) << added.error.message.toStdString();
            EXPECT_EQ(added.error.path, Path(QLatin1String(name)));
            continue;
        }
        OutputOptions o;
        o.videoHook = true;
        const QString output = Path(QStringLiteral("from_") + QLatin1String(name) + QStringLiteral(".avi"));
        if (job.SetOutputFile(t, output, o).Ok())
            outputs << output;
        else
            job.RemoveTask(t);
    }
    OutputOptions hooked;
    hooked.videoHook = true;
    int t = job.AddTask(tone).value;
    ASSERT_GE(t, 0);
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("tone.avi")), hooked)));
    InputOptions audioInput;
    audioInput.extraOptions = QStringLiteral("vn=1");
    t = job.AddTask(mute, audioInput).value;
    ASSERT_GE(t, 0);
    // Nothing of the input reaches this output: refused at once.
    const MediaError refusal1 = job.SetOutputFile(t, Path(QStringLiteral("nothing.avi")), hooked);
    EXPECT_TRUE(refusal1.IsError());
    EXPECT_TRUE(refusal1.message.contains(QStringLiteral("Nothing to write"))) << refusal1.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("nothing.avi"))));
    ASSERT_TRUE(Succeeded(job.RemoveTask(t)));
    t = job.AddTask(mute).value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("mute.mp4.avi")), hooked)));
    std::atomic<int> hookCalls{0};  // counted on the job's threads
    job.SetFrameHook([&](int, QImage&, int, int64_t) { ++hookCalls; });

    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitForEnd(rec));
    for (const Termination& term : rec.terminations) {
        if (term.error) {
            EXPECT_FALSE(term.message.isEmpty());
        }
    }
    const Probed toneOut = ProbeFile(Path(QStringLiteral("tone.avi")));
    EXPECT_TRUE(toneOut.videoCodec.isEmpty());
    EXPECT_EQ(toneOut.audioCodec, QStringLiteral("mp3"));
    const Probed muteOut = ProbeFile(Path(QStringLiteral("mute.mp4.avi")));
    EXPECT_EQ(muteOut.videoCodec, QStringLiteral("mpeg4"));
    EXPECT_TRUE(muteOut.audioCodec.isEmpty());
    EXPECT_EQ(hookCalls.load(), 25 + [&] {
        int n = 0;
        for (const QString& o : outputs)
            n += int(DecodeAll(o).size());
        return n;
    }());
}

TEST_F(EncoderJobTest, OutputsThatCannotBeWritten)
{
    const QString source = Clip(QStringLiteral("src.mp4"));
    EncoderJob job;
    const int t = job.AddTask(source).value;
    ASSERT_GE(t, 0);
    // A folder that is a file.
    QFile blocker(Path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const MediaError refusal2 = job.SetOutputFile(t, Path(QStringLiteral("blocker/out.avi")), {});
    EXPECT_TRUE(refusal2.IsError());
    EXPECT_TRUE(refusal2.message.startsWith(QStringLiteral("Cannot create the output file"))) << refusal2.message.toStdString();
    // An existing file is never replaced.
    QFile existing(Path(QStringLiteral("existing.avi")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    const MediaError refusal3 = job.SetOutputFile(t, Path(QStringLiteral("existing.avi")), {});
    EXPECT_TRUE(refusal3.IsError());
    EXPECT_TRUE(refusal3.message.contains(QStringLiteral("exists"))) << refusal3.message.toStdString();
    QFile check(Path(QStringLiteral("existing.avi")));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("keep me"));
    // Codecs and sizes a container or encoder refuses.
    OutputOptions divx;
    divx.videoCodec = QStringLiteral("mpeg4");
    divx.videoTag = QStringLiteral("DIVX");
    const MediaError refusal4 = job.SetOutputFile(t, Path(QStringLiteral("divx.mp4")), divx);
    EXPECT_TRUE(refusal4.IsError());
    EXPECT_TRUE(refusal4.message.contains(QStringLiteral("DIVX"))) << refusal4.message.toStdString();
    OutputOptions rv10;
    rv10.videoCodec = QStringLiteral("rv10");  // wants sizes in multiples of 16; 120 is not
    const MediaError refusal5 = job.SetOutputFile(t, Path(QStringLiteral("odd.rm")), rv10);
    EXPECT_TRUE(refusal5.IsError());
    EXPECT_TRUE(refusal5.message.contains(QStringLiteral("rv10"))) << refusal5.message.toStdString();
    OutputOptions flv;
    flv.audioSampleRate = 32000;  // flv takes mp3 only at 48, 44.1, 22.05 and 11.025 kHz
    const MediaError refusal6 = job.SetOutputFile(t, Path(QStringLiteral("high.flv")), flv);
    EXPECT_TRUE(refusal6.IsError());
    EXPECT_FALSE(refusal6.message.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // src.mp4, blocker, existing.avi
    // A task whose output was set and is removed takes its empty file with it.
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("fine.avi")), {})));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("fine.avi"))));
    EXPECT_TRUE(Failed(job.SetOutputFile(t, Path(QStringLiteral("second.avi")), {})));
    ASSERT_TRUE(Succeeded(job.RemoveTask(t)));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("fine.avi"))));
    // So does a job that ends (the program closes) with tasks set up that never ran.
    {
        EncoderJob unused;
        const MediaResult<int> uAdded = unused.AddTask(Path(QStringLiteral("src.mp4")));
        ASSERT_TRUE(Succeeded(uAdded));
        const int u = uAdded.value;
        ASSERT_TRUE(Succeeded(unused.SetOutputFile(u, Path(QStringLiteral("reserved.avi")), {})));
        EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("reserved.avi"))));
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("reserved.avi"))));
    // A task that fails before writing anything (its source went away after
    // it was queued) leaves no empty file behind; the next task still runs.
    {
        const QString doomed = Clip(QStringLiteral("doomed.mp4"));
        EncoderJob failing;
        JobRecorder rec(failing);
        int d = failing.AddTask(doomed).value;
        ASSERT_TRUE(Succeeded(failing.SetOutputFile(d, Path(QStringLiteral("doomed.avi")), Clean())));
        d = failing.AddTask(source).value;
        ASSERT_TRUE(Succeeded(failing.SetOutputFile(d, Path(QStringLiteral("after.avi")), Clean())));
        ASSERT_TRUE(QFile::remove(doomed));
        ASSERT_TRUE(Succeeded(failing.Start()));
        ASSERT_TRUE(WaitForEnd(rec));
        ASSERT_EQ(rec.terminations.size(), 3u);
        EXPECT_TRUE(rec.terminations[0].error);
        EXPECT_TRUE(rec.terminations[0].message.contains(doomed)) << rec.terminations[0].message.toStdString();
        // The error record names the file it concerns; no frame had been read.
        EXPECT_EQ(rec.terminations[0].record.path, doomed);
        EXPECT_EQ(rec.terminations[0].record.frame, -1);
        EXPECT_TRUE(rec.terminations[1].finished);
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("doomed.avi"))));
        EXPECT_EQ(DecodeAll(Path(QStringLiteral("after.avi"))).size(), 25u);
    }
}

// An input that can no longer be read while the task runs is no end of the
// input: the task fails with the file and the frame, and the next one runs.
TEST_F(EncoderJobTest, InputThatBecomesUnreadableMidRunFailsTheTask)
{
    ClipSpec spec;
    spec.frames = 150;
    struct Case {
        const char* name;
        bool join;  // the second piece of a join is removed; else the file is cut to half
    };
    for (const Case& c : {Case{"removed join piece", true}, Case{"cut while read", false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir here;
        const QString first = MakeTestClip(here.path(), QStringLiteral("first.mpg"), spec);
        const QString second = c.join ? MakeTestClip(here.path(), QStringLiteral("second.mpg"), spec) : QString();
        const QString fine = MakeTestClip(here.path(), QStringLiteral("fine.mpg"));
        const QString victim = c.join ? second : first;
        EncoderJob job;
        JobRecorder rec(job);
        const MediaResult<int> tAdded = job.AddTask(first);
        ASSERT_TRUE(Succeeded(tAdded));
        int t = tAdded.value;
        if (c.join) {
            ASSERT_TRUE(Succeeded(job.AddInputFile(t, second)));
        }
        OutputOptions o = Clean();
        o.videoHook = true;
        ASSERT_TRUE(Succeeded(job.SetOutputFile(t, here.filePath(QStringLiteral("out.avi")), o)));
        t = job.AddTask(fine).value;
        ASSERT_TRUE(Succeeded(job.SetOutputFile(t, here.filePath(QStringLiteral("fine.avi")), o)));
        // At the first frame the reader is a few frames ahead, far from the
        // second piece and from the middle of the file.
        std::atomic<bool> done{false};
        job.SetFrameHook([&](int task, QImage&, int number, int64_t) {
            if (task != 0 || number != 0 || done.exchange(true))
                return;
            if (c.join) {
                QFile::remove(victim);
            } else {
                QFile f(victim);
                f.resize(f.size() / 2);
            }
        });
        ASSERT_TRUE(Succeeded(job.Start()));
        ASSERT_TRUE(WaitForEnd(rec));
        ASSERT_EQ(rec.terminations.size(), 3u);
        const Termination& failed = rec.terminations[0];
        EXPECT_TRUE(failed.error);
        EXPECT_FALSE(failed.finished);
        EXPECT_TRUE(failed.message.contains(victim)) << failed.message.toStdString();
        const QRegularExpression frame(QStringLiteral("at frame (\\d+)"));
        const QRegularExpressionMatch m = frame.match(failed.message);
        ASSERT_TRUE(m.hasMatch()) << failed.message.toStdString();
        // Where the reading stopped: the end of the first piece, or about the middle.
        const int at = m.captured(1).toInt();
        if (c.join) {
            EXPECT_TRUE(at > 140 && at <= 150) << at;  // less the pictures inside the decoder
        } else {
            EXPECT_TRUE(at > 20 && at < 150) << at;
        }
        // The record says the same: the input, not the output, and the frame.
        EXPECT_EQ(failed.record.path, victim);
        EXPECT_EQ(failed.record.frame, at);
        // The part written so far stays, readable.
        EXPECT_GT(DecodeAll(here.filePath(QStringLiteral("out.avi"))).size(), 0u);
        EXPECT_TRUE(rec.terminations[1].finished);
        EXPECT_FALSE(rec.terminations[1].error);
    }
}

TEST_F(EncoderJobTest, FullDiskEndsTheTaskWithAnError)
{
    // A tiny file system of its own; needs the right to mount one.
    const QString small = Path(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(small));
    if (mount("tmpfs", small.toUtf8().constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        QByteArray path;
        ~Unmount() { umount2(path.constData(), MNT_DETACH); }
    } unmount{small.toUtf8()};
    ClipSpec spec;
    spec.frames = 50;
    const QString source = Clip(QStringLiteral("big.mp4"), spec);
    EncoderJob job;
    JobRecorder rec(job);
    int t = job.AddTask(source).value;
    OutputOptions o = Clean();
    o.videoBitrate = 8000000;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, small + QStringLiteral("/out.avi"), o)));
    t = job.AddTask(source).value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, Path(QStringLiteral("fits.avi")), Clean())));
    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitForEnd(rec));
    ASSERT_EQ(rec.terminations.size(), 3u);
    EXPECT_TRUE(rec.terminations[0].error);
    EXPECT_FALSE(rec.terminations[0].finished);
    EXPECT_TRUE(rec.terminations[0].message.contains(QStringLiteral("No space left on device")))
        << rec.terminations[0].message.toStdString();
    // The next task still runs.
    EXPECT_TRUE(rec.terminations[1].finished);
    EXPECT_EQ(DecodeAll(Path(QStringLiteral("fits.avi"))).size(), 50u);
}

}  // namespace
