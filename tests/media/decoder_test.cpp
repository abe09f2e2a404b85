// MediaDecoder on clips written at run time: description, stream facts,
// frame-accurate seeking, the end of the file, rewinding, and broken input.
#include "media/image_writer.h"
#include "media/media_decoder.h"
#include "tests/support/test_clips.h"
#include "tests/support/media_assert.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The value after a label, up to the carriage return that ends its line.
QString LabelValue(const QString& text, const QString& label)
{
    // Only the first occurrence of the label counts. A text without the label gives a null string,
    // so a missing line fails the caller's comparison instead of matching something else.
    const int at = text.indexOf(label);
    if (at < 0)
        return {};
    const int start = at + label.size();
    // The search for the carriage return begins after the label, so the value may be empty but
    // never runs backwards. With no carriage return left, a length of -1 makes mid() take the rest
    // of the text.
    const int end = text.indexOf(QLatin1Char('\r'), start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

// Each test gets a temporary folder of its own, which goes away with the fixture. Decoders are
// locals of the test bodies, so they are destroyed before the folder they read from.
class DecoderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Clip(const QString& name, const ClipSpec& spec = {}) { return MakeTestClip(dir.path(), name, spec); }
};

// Follows one decoder from Open to Close: the stream facts come first, then the same facts as they
// appear in the labelled text, and last the values a closed decoder returns.
TEST_F(DecoderTest, DescribesAClip)
{
    ClipSpec spec;
    spec.width = 176;
    spec.height = 144;
    spec.frames = 50;  // 2 s
    spec.sampleRate = 48000;
    spec.channels = 1;
    const QString path = Clip(QStringLiteral("described.mp4"), spec);

    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(path)));
    EXPECT_TRUE(dec.IsOpen());
    EXPECT_EQ(dec.FileName(), path);
    EXPECT_EQ(dec.VideoStreamCount(), 1);
    EXPECT_EQ(dec.AudioStreamCount(), 1);
    const MediaVideoInfo v = dec.VideoInfo();
    EXPECT_EQ(v.width, 176);
    EXPECT_EQ(v.height, 144);
    EXPECT_EQ(v.frameRateNum, 25);
    EXPECT_EQ(v.frameRateDen, 1);
    const MediaAudioInfo a = dec.AudioInfo();
    EXPECT_EQ(a.sampleRate, 48000);
    EXPECT_EQ(a.channels, 1);
    EXPECT_GT(a.bitRate, 0);
    // Durations are in microseconds: 50 frames at 25 fps make 2000000. The 60000 allowed either
    // way is one and a half frames, which leaves room for sound that does not end exactly with the
    // picture.
    EXPECT_NEAR(double(dec.Duration()), 2000000.0, 60000.0);

    const QString info = dec.InfoText();
    EXPECT_EQ(LabelValue(info, QStringLiteral("File Name: ")), path);
    const QString duration = LabelValue(info, QStringLiteral("Duration: "));
    // The tolerance above allows slightly less than two seconds, so the seconds digit may be 1 or
    // 2. The text must always carry three decimals.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^00:00:0[12]\\.\\d{3}$")).match(duration).hasMatch())
        << duration.toStdString();
    // The reader drops a four-character unit from the bit rate.
    const QString rate = LabelValue(info, QStringLiteral("Bit Rate: "));
    EXPECT_TRUE(rate.endsWith(QStringLiteral(" kb/s"))) << rate.toStdString();
    bool ok = false;
    // For "128 kb/s", chopped(4) leaves "128 " and trimmed() removes the space. The ok flag is
    // checked too, because toInt() returns 0 for text that is no number.
    EXPECT_GT(rate.chopped(4).trimmed().toInt(&ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(LabelValue(info, QStringLiteral("File Size: ")).contains(QStringLiteral("KB")));
    // Only the part before the first comma is compared, so the codec and profile must match
    // exactly while the picture size is looked for separately.
    EXPECT_EQ(LabelValue(info, QStringLiteral("Video: ")).section(QLatin1Char(','), 0, 0),
              QStringLiteral("h264 (High)"));
    EXPECT_TRUE(LabelValue(info, QStringLiteral("Video: ")).contains(QStringLiteral("176x144")));
    EXPECT_TRUE(LabelValue(info, QStringLiteral("Audio: ")).startsWith(QStringLiteral("aac")));
    EXPECT_TRUE(LabelValue(info, QStringLiteral("Audio: ")).contains(QStringLiteral("48000 Hz")));

    dec.Close();
    EXPECT_FALSE(dec.IsOpen());
    EXPECT_TRUE(dec.InfoText().isEmpty());
    // A closed decoder answers -1 for the duration, which cannot be confused with a real length of
    // zero.
    EXPECT_EQ(dec.Duration(), -1);
}

// A fractional rate must come back as the exact pair 30000/1001, while the text rounds it to
// 29.97. The clip has no sound, so this test also fixes what AudioInfo returns without an audio
// stream: -1 in its fields, not 0.
TEST_F(DecoderTest, ReportsNtscFrameRate)
{
    ClipSpec spec;
    spec.frameRateNum = 30000;
    spec.frameRateDen = 1001;
    spec.frames = 6;
    spec.audio = false;
    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(Clip(QStringLiteral("ntsc.mkv"), spec))));
    EXPECT_EQ(dec.VideoInfo().frameRateNum, 30000);
    EXPECT_EQ(dec.VideoInfo().frameRateDen, 1001);
    EXPECT_EQ(dec.AudioStreamCount(), 0);
    EXPECT_EQ(dec.AudioInfo().sampleRate, -1);
    EXPECT_EQ(dec.AudioInfo().channels, -1);
    EXPECT_EQ(dec.AudioInfo().bitRate, -1);
    EXPECT_FALSE(dec.InfoText().contains(QStringLiteral("Audio: ")));
    EXPECT_TRUE(dec.InfoText().contains(QStringLiteral("29.97 fps")));
}

TEST_F(DecoderTest, DecodesEveryFrameInOrderThenStopsAtTheEnd)
{
    ClipSpec spec;
    spec.frames = 12;
    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(Clip(QStringLiteral("seq.avi"), spec))));
    // Before the first decode there is no current frame: the time is -1 and the picture is null.
    EXPECT_EQ(dec.FrameTime(), -1);
    EXPECT_TRUE(dec.FrameImage().isNull());
    for (int n = 0; n < 12; ++n) {
        ASSERT_TRUE(dec.DecodeNextFrame()) << n;
        // This holds after the twelfth frame as well. The end becomes known only through the call
        // that finds no further frame, so a caller must not use AtEnd() to predict whether another
        // one follows.
        EXPECT_FALSE(dec.AtEnd());
        // At 25 fps a frame lasts 40000 microseconds, so frame 3 is due at 120000.
        EXPECT_EQ(dec.FrameTime(), n * 40000);
        const QImage img = dec.FrameImage();
        EXPECT_EQ(img.format(), QImage::Format_RGB32);
        EXPECT_EQ(img.size(), QSize(160, 120));
        EXPECT_EQ(PatternFrameNumber(img), n);
    }
    const MediaFrameStep end = dec.DecodeNextFrame();
    // A step converts to false both at the end and on an error, so AtEnd() has to tell the two
    // apart.
    EXPECT_FALSE(end);
    EXPECT_TRUE(end.AtEnd()) << end.error.message.toStdString();
    EXPECT_TRUE(dec.AtEnd());
    EXPECT_EQ(dec.FrameTime(), -1);
    // Asking again at the end yields no frame either; the decoder does not start over by itself.
    EXPECT_FALSE(dec.DecodeNextFrame());
}

// Seeking in each container the programs meet most: the next frame is the
// first at or after the time asked for.
class DecoderSeek : public DecoderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DecoderSeek, NextFrameIsAtOrAfterTheTime)
{
    ClipSpec spec;
    spec.frames = 75;  // 3 s, several key frames (GOP 12)
    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(Clip(QString::fromLatin1(GetParam()), spec))));
    // The targets jump backwards as well as forwards. 2960000 is the exact time of the last frame,
    // number 74, and 0 returns to the first.
    for (int64_t target : {1500000LL, 1010000LL, 2960000LL, 400000LL, 0LL}) {
        ASSERT_TRUE(Succeeded(dec.Seek(target)));
        ASSERT_TRUE(dec.DecodeNextFrame()) << target;
        // Rounds the target up to a frame time. 1010000 gives 1049999 / 40000 = 26, so 1040000 is
        // expected; an exact time such as 400000 stays as it is.
        const int64_t expected = (target + 39999) / 40000 * 40000;
        EXPECT_EQ(dec.FrameTime(), expected) << target;
        // The painted number repeats after 32 frames, so frame 38 reads as 6. The time check above
        // tells such frames apart.
        EXPECT_EQ(PatternFrameNumber(dec.FrameImage()), int(expected / 40000) % 32) << target;
    }
    // Steps forward, short and long, as a timeline drag makes them.
    for (int64_t target : {30000LL, 50000LL, 130000LL, 170000LL, 900000LL, 950000LL, 2500000LL, 2950000LL}) {
        // Some of these steps reach the very next frame: 30000 and 50000 lead to frames 1 and 2.
        // Others skip many, as from 950000 (frame 24) to 2500000 (frame 63).
        ASSERT_TRUE(Succeeded(dec.Seek(target)));
        ASSERT_TRUE(dec.DecodeNextFrame()) << target;
        const int64_t expected = (target + 39999) / 40000 * 40000;
        EXPECT_EQ(dec.FrameTime(), expected) << target;
        EXPECT_EQ(PatternFrameNumber(dec.FrameImage()), int(expected / 40000) % 32) << target;
    }
    // The last target, 2950000, rounds up to frame 74, the final one of 75, so the following call
    // has to report the end.
    EXPECT_FALSE(dec.DecodeNextFrame());
    EXPECT_TRUE(dec.AtEnd());
    // Past the end: no frame, end of file, no valid time.
    ASSERT_TRUE(Succeeded(dec.Seek(10000000)));
    // The seek past the end succeeds; it is the decode after it that finds nothing.
    EXPECT_FALSE(dec.DecodeNextFrame());
    EXPECT_TRUE(dec.AtEnd());
    EXPECT_LT(dec.FrameTime(), 0);
}

INSTANTIATE_TEST_SUITE_P(Containers, DecoderSeek, ::testing::Values("s.mp4", "s.mkv", "s.avi", "s.mpg"),
                         [](const auto& info) {
                             // GoogleTest does not take a dot in a test name, so "s.mp4" becomes
                             // "s_mp4".
                             return QString::fromLatin1(info.param).replace('.', '_').toStdString();
                         });

TEST_F(DecoderTest, RewindsForALoopAgainAndAgain)
{
    ClipSpec spec;
    spec.frames = 8;
    spec.audio = false;
    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(Clip(QStringLiteral("loop.mp4"), spec))));
    // Read as the overlay clip is read: decode, and at the end rewind.
    std::vector<int> seen;
    // Thirty pictures from eight frames need three rewinds, at i = 8, 16 and 24. Each turn stores
    // exactly one picture, because the rewinding branch decodes the first frame again before the
    // number is read.
    for (int i = 0; i < 30; ++i) {
        if (!dec.DecodeNextFrame()) {
            // Rewinding is right only at the real end. A decoding error also yields no frame and
            // must stop the test here.
            ASSERT_TRUE(dec.AtEnd());
            ASSERT_TRUE(Succeeded(dec.Seek(0)));
            ASSERT_TRUE(dec.DecodeNextFrame());
        }
        seen.push_back(PatternFrameNumber(dec.FrameImage()));
    }
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], int(i % 8)) << i;
}

TEST_F(DecoderTest, FrameIntoReusesTheCallersBuffer)
{
    ClipSpec spec;
    spec.frames = 3;
    spec.audio = false;
    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(Clip(QStringLiteral("buf.mkv"), spec))));
    QImage target;
    EXPECT_FALSE(dec.FrameInto(target));  // no frame yet
    ASSERT_TRUE(dec.DecodeNextFrame());
    ASSERT_TRUE(dec.FrameInto(target));
    // constBits() is used because bits() may detach a shared picture and so change the very
    // address being compared.
    const uchar* bits = target.constBits();
    ASSERT_TRUE(dec.DecodeNextFrame());
    ASSERT_TRUE(dec.FrameInto(target));
    // An equal address shows that the second frame went into the buffer allocated for the first,
    // and the number 1 below shows that its content was replaced.
    EXPECT_EQ(target.constBits(), bits);
    EXPECT_EQ(PatternFrameNumber(target), 1);
    EXPECT_EQ(qAlpha(target.pixel(80, 60)), 255);

    QImage bgr;
    ASSERT_TRUE(dec.FrameInto(bgr, QImage::Format_BGR888));
    EXPECT_EQ(bgr.format(), QImage::Format_BGR888);
    // The points include the bottom right pixel of the 160x120 picture, where a wrong row length
    // would show. Both pictures hold the same frame, so their colours must be equal.
    for (QPoint p : {QPoint(4, 4), QPoint(100, 30), QPoint(159, 119)})
        EXPECT_EQ(bgr.pixel(p), target.pixel(p));
    EXPECT_TRUE(dec.FrameImage(QImage::Format_ARGB32).isNull());  // only the two working formats
}

TEST_F(DecoderTest, AudioOnlyFileOpensWithoutFrames)
{
    ClipSpec spec;
    spec.video = false;
    spec.sampleRate = 22050;
    spec.channels = 1;
    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(Clip(QStringLiteral("tone.wav"), spec))));
    EXPECT_EQ(dec.VideoStreamCount(), 0);
    EXPECT_EQ(dec.AudioStreamCount(), 1);
    EXPECT_EQ(dec.VideoInfo().width, 0);
    EXPECT_EQ(dec.AudioInfo().sampleRate, 22050);
    EXPECT_EQ(dec.AudioInfo().channels, 1);
    // Uncompressed 16-bit mono: 22050 samples of 16 bits make 352800 bits per second.
    EXPECT_EQ(dec.AudioInfo().bitRate, 22050 * 16);
    EXPECT_NEAR(double(dec.Duration()), 1000000.0, 30000.0);
    const MediaFrameStep none = dec.DecodeNextFrame();
    EXPECT_FALSE(none);
    // Without a video stream the step is a failure with a message, not an ordinary end, although
    // the decoder itself answers true to AtEnd(). Seeking is still accepted and changes nothing
    // about that.
    EXPECT_TRUE(none.Failed());
    EXPECT_TRUE(none.error.message.contains(QStringLiteral("no video"))) << none.error.message.toStdString();
    EXPECT_TRUE(dec.AtEnd());
    EXPECT_TRUE(Succeeded(dec.Seek(0)));
    EXPECT_FALSE(dec.DecodeNextFrame());
    EXPECT_TRUE(dec.FrameImage().isNull());
}

// A probe rejects single pictures by their duration of one frame
// ("00:00:00.040"), whichever image demuxer reads them.
TEST_F(DecoderTest, StillPictureLastsOneFrame)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 60));
    ImageWriter writer;
    for (const char* name : {"still.png", "still.jpg", "still.bmp"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(Succeeded(writer.Save(picture, path)));
        MediaDecoder dec;
        ASSERT_TRUE(Succeeded(dec.Open(path))) << name;
        EXPECT_EQ(dec.Duration(), 40000) << name;
        EXPECT_EQ(LabelValue(dec.InfoText(), QStringLiteral("Duration: ")), QStringLiteral("00:00:00.040")) << name;
        EXPECT_EQ(dec.VideoInfo().width, 64);
        ASSERT_TRUE(dec.DecodeNextFrame()) << name;
        EXPECT_EQ(dec.FrameTime(), 0);
        // The tolerance of 4 is there for the JPEG, whose compression may shift the colour a
        // little.
        EXPECT_NEAR(qGreen(dec.FrameImage().pixel(30, 20)), 200, 4) << name;
        EXPECT_FALSE(dec.DecodeNextFrame()) << name;
        EXPECT_TRUE(dec.AtEnd());
    }
}

TEST_F(DecoderTest, BrokenFilesFailCleanly)
{
    // Returns the full path. The file object is destroyed on return, which closes the file, so the
    // bytes are on disk before a decoder opens it. EXPECT is used because ASSERT cannot leave a
    // function that returns a value.
    auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    // The bytes come from a formula, so every run tests the same garbage.
    QByteArray garbage;
    for (int i = 0; i < 20000; ++i)
        garbage.append(char((i * 7919 + 13) % 251));
    const QString cases[] = {
        dir.filePath(QStringLiteral("missing.mp4")),
        write(QStringLiteral("empty.mp4"), {}),
        write(QStringLiteral("text.avi"), QByteArray("this is not a video file\n").repeated(200)),
        write(QStringLiteral("garbage.mkv"), garbage),
        dir.path(),  // a folder
        QString(),
    };
    // One decoder takes all the cases in turn, so a refused file must leave nothing behind that
    // shows up with the next.
    MediaDecoder dec;
    for (const QString& path : cases) {
        const MediaError opened = dec.Open(path);
        EXPECT_TRUE(Failed(opened)) << path.toStdString();
        EXPECT_FALSE(dec.IsOpen());
        EXPECT_EQ(opened.path, path);
        if (!path.isEmpty()) {
            EXPECT_TRUE(opened.message.contains(path)) << opened.message.toStdString();
        }
        const MediaFrameStep step = dec.DecodeNextFrame();
        EXPECT_FALSE(step);
        EXPECT_TRUE(step.Failed());
        EXPECT_TRUE(Failed(dec.Seek(0)));
        EXPECT_EQ(dec.FrameTime(), -1);
        EXPECT_TRUE(dec.InfoText().isEmpty());
    }
}

// A file cut short while it is read is not at its end: the decoder says so
// with an error naming the file; a seek reads again.
TEST_F(DecoderTest, FileCutWhileReadIsAnErrorNotTheEnd)
{
    ClipSpec spec;
    spec.frames = 150;
    const QString path = Clip(QStringLiteral("cut_later.mpg"), spec);
    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(path)));
    // Five frames are read first so that the cut hits a decoder that is already under way.
    for (int n = 0; n < 5; ++n)
        ASSERT_TRUE(dec.DecodeNextFrame());
    {
        QFile f(path);
        ASSERT_TRUE(f.resize(f.size() / 2));
    }
    // Starts at five to count the frames read before the cut.
    int frames = 5;
    MediaFrameStep step;
    while ((step = dec.DecodeNextFrame()))
        ++frames;
    EXPECT_LT(frames, 150);
    EXPECT_TRUE(step.Failed());
    EXPECT_FALSE(dec.AtEnd());
    EXPECT_TRUE(step.error.message.contains(path)) << step.error.message.toStdString();
    EXPECT_EQ(step.error.path, path);
    // The frame the reading stopped at: after the five read before the cut,
    // not after the last one the decoder still gave.
    EXPECT_GE(step.error.frame, 5);
    EXPECT_LE(step.error.frame, frames);
    // The error stays: another call fails again rather than turning into an end of file. Only the
    // seek below clears it.
    EXPECT_TRUE(dec.DecodeNextFrame().Failed());
    EXPECT_FALSE(dec.AtEnd());
    // What is left of the file reads from the start again.
    ASSERT_TRUE(Succeeded(dec.Seek(0)));
    ASSERT_TRUE(dec.DecodeNextFrame());
    EXPECT_EQ(PatternFrameNumber(dec.FrameImage()), 0);
}

// Cut short or overwritten in the middle: whatever can be read is read,
// then the end is reported; nothing crashes or hangs.
TEST_F(DecoderTest, DamagedFilesNeverCrash)
{
    ClipSpec spec;
    spec.frames = 40;
    for (const char* name : {"d.mp4", "d.mkv", "d.avi", "d.mpg"}) {
        const QString full = Clip(QString::fromLatin1(name), spec);
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        f.close();
        QByteArray scrambled = data;
        // Overwrites every seventh byte of the middle third; in 3000 bytes these are 1000, 1007
        // and on to 1994. The start and the last third stay intact.
        for (qsizetype i = scrambled.size() / 3; i < scrambled.size() * 2 / 3; i += 7)
            scrambled[i] = char((i * 131) & 0xff);
        const std::pair<const char*, QByteArray> variants[] = {
            {"head", data.left(100)},
            {"half", data.left(data.size() / 2)},
            {"scrambled", scrambled},
        };
        for (const auto& [kind, bytes] : variants) {
            const QString path = dir.filePath(QLatin1String(kind) + QLatin1Char('_') + QLatin1String(name));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            out.close();
            MediaDecoder dec;
            // Refusing a damaged file is a valid result as long as the error has a message.
            if (const MediaError e = dec.Open(path); e.IsError()) {
                EXPECT_FALSE(e.message.isEmpty());
                continue;
            }
            int frames = 0;
            // The limit of 100 ends the loop if the decoder never stops giving frames; the check
            // against 40 then fails.
            while (dec.DecodeNextFrame() && frames < 100) {
                EXPECT_GE(dec.FrameTime(), 0);
                EXPECT_FALSE(dec.FrameImage().isNull());
                ++frames;
            }
            EXPECT_LE(frames, 40) << path.toStdString();
            // These files were already damaged when opened, so running out of data counts as the
            // end, unlike a file cut during reading.
            EXPECT_TRUE(dec.AtEnd()) << path.toStdString();
            EXPECT_EQ(dec.FrameTime(), -1);
            // Seeking and reading again stay safe.
            dec.Seek(500000);
            dec.DecodeNextFrame();
            dec.Seek(0);
            dec.DecodeNextFrame();
        }
    }
}

}  // namespace
