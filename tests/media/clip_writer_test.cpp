// WriteClip: the containers the tests and the build rely on come out with the
// asked streams, sizes and lengths, and failures leave no file.
#include "media/clip_writer.h"
#include "media/media_decoder.h"
#include "tests/support/test_clips.h"
#include "tests/support/media_assert.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row of the container table. The specs differ only in file name, so the extension of `name`
// alone makes each row a different container.
struct ContainerCase {
    const char* name;
    // Also selects the checks: with 0 no frame is decoded, and the info text must not mention
    // video at all.
    int videoStreams;
    const char* videoCodec;  // start of the "Video: " value; empty for none
    // Compared as the text right after "Audio: ", so whatever the decoder's info adds behind the
    // codec name does not matter.
    const char* audioCodec;
};

// Carries no state; it exists so that TEST_P can hand each row to the body through GetParam().
class ClipWriterContainers : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(ClipWriterContainers, WritesTheContainersDefaultCodecs)
{
    // Every container gets the same spec, picture and sound together. For "a.wav" and the other
    // sound-only rows, WriteClip must therefore leave the video out and still succeed.
    const ContainerCase c = GetParam();
    QTemporaryDir dir;
    ClipSpec spec;
    spec.frames = 10;
    const QString path = MakeTestClip(dir.path(), QString::fromLatin1(c.name), spec);

    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(path)));
    EXPECT_EQ(dec.VideoStreamCount(), c.videoStreams);
    EXPECT_EQ(dec.AudioStreamCount(), 1);
    const QString info = dec.InfoText();
    EXPECT_TRUE(info.contains(QStringLiteral("Audio: ") + QLatin1String(c.audioCodec))) << info.toStdString();
    if (c.videoStreams) {
        EXPECT_TRUE(info.contains(QStringLiteral("Video: ") + QLatin1String(c.videoCodec))) << info.toStdString();
        EXPECT_EQ(dec.VideoInfo().width, 160);
        EXPECT_EQ(dec.VideoInfo().height, 120);
        // Reading until the decoder has no more also covers the end of the stream: a writer that
        // lost frames still held in its encoder would give fewer than 10.
        int frames = 0;
        while (dec.DecodeNextFrame())
            ++frames;
        EXPECT_EQ(frames, 10);
    } else {
        EXPECT_FALSE(info.contains(QStringLiteral("Video: ")));
    }
    // The spec sets neither value, so these pin what a clip gets when nothing is asked. The length
    // below may lie between 320000 and 480000 microseconds.
    EXPECT_EQ(dec.AudioInfo().sampleRate, 44100);
    EXPECT_EQ(dec.AudioInfo().channels, 2);
    // 10 frames at 25 fps: 0.4 s (audio frame padding may add a little).
    EXPECT_NEAR(double(dec.Duration()), 400000.0, 80000.0);
}

INSTANTIATE_TEST_SUITE_P(Containers, ClipWriterContainers,
                         ::testing::Values(ContainerCase{"a.mp4", 1, "h264", "aac"},
                                           ContainerCase{"a.mkv", 1, "h264", "vorbis"},
                                           ContainerCase{"a.avi", 1, "mpeg4", "mp3"},
                                           ContainerCase{"a.mpg", 1, "mpeg1video", "mp2"},
                                           ContainerCase{"a.wav", 0, "", "pcm_s16le"},
                                           ContainerCase{"a.mp3", 0, "", "mp3"},
                                           ContainerCase{"a.wma", 0, "", "wmav2"},
                                           ContainerCase{"a.m4a", 0, "", "aac"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "a.mp4" becomes "a_mp4". File names in the table
                             // must stay distinct after this replacement, as duplicate test names
                             // are refused.
                             return QString::fromLatin1(info.param.name).replace('.', '_').toStdString();
                         });

TEST(ClipWriter, UsesThePainterAndTheAskedCodecs)
{
    QTemporaryDir dir;
    ClipSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 3;
    spec.audio = false;
    spec.videoCodec = QStringLiteral("mpeg4");
    // The painter gives every frame one flat colour, so a single pixel is enough to tell whether
    // it was used.
    const QString path = MakeTestClip(dir.path(), QStringLiteral("red.mkv"), spec, [](QImage& img, int) {
        img.fill(QColor(200, 30, 30));
    });
    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(path)));
    EXPECT_EQ(dec.AudioStreamCount(), 0);
    EXPECT_TRUE(dec.InfoText().contains(QStringLiteral("Video: mpeg4")));
    ASSERT_TRUE(dec.DecodeNextFrame());
    // The centre of the 64x48 picture. Lossy coding and the colour conversion shift values a
    // little, hence the margin of 8: red may come back as 192 to 208.
    const QRgb px = dec.FrameImage().pixel(32, 24);
    EXPECT_NEAR(qRed(px), 200, 8);
    EXPECT_NEAR(qGreen(px), 30, 8);
    EXPECT_NEAR(qBlue(px), 30, 8);
}

// The overlay clip is shipped as "oldfilm.dat": the container is named, not
// guessed, and the decoder finds it by content.
TEST(ClipWriter, NamedContainerUnderAnyFileName)
{
    QTemporaryDir dir;
    ClipSpec spec;
    spec.frames = 5;
    spec.audio = false;
    spec.format = QStringLiteral("avi");
    const QString path = MakeTestClip(dir.path(), QStringLiteral("oldfilm.dat"), spec);
    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(path)));
    EXPECT_TRUE(dec.InfoText().contains(QStringLiteral("Video: mpeg4")));
    // The counter is both the expected number and the count: the first frame must read 0, the last
    // 4, so a lost, repeated or swapped frame shows up as well as a wrong total.
    int frames = 0;
    while (dec.DecodeNextFrame())
        EXPECT_EQ(PatternFrameNumber(dec.FrameImage()), frames++);
    EXPECT_EQ(frames, 5);
}

TEST(ClipWriter, FailuresLeaveNoFileAndNeverReplaceOne)
{
    QTemporaryDir dir;
    ClipSpec spec;
    spec.frames = 2;

    // An existing file stays as it was.
    const QString existing = dir.filePath(QStringLiteral("keep.mp4"));
    {
        // The inner scope closes the file, so its bytes are on disk before WriteClip meets it.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    const MediaError refused = WriteClip(existing, spec);
    EXPECT_TRUE(refused.IsError());
    EXPECT_TRUE(refused.message.contains(existing));
    EXPECT_EQ(refused.path, existing);
    QFile f(existing);
    // Reading the content back catches a writer that reports the error only after truncating the
    // file.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("precious"));

    // Each case has its own unused path, so a file found there afterwards can only come from that
    // failed call.
    struct Bad {
        QString path;
        ClipSpec spec;
    };
    // Each bad spec is a copy of the good one with one aspect spoiled, so the error has a single
    // cause.
    ClipSpec noStreams = spec;
    noStreams.video = noStreams.audio = false;
    ClipSpec badCodec = spec;
    badCodec.videoCodec = QStringLiteral("no-such-codec");
    ClipSpec badSize = spec;
    badSize.width = 0;
    ClipSpec badRate = spec;  // MPEG-1 takes only the standard frame rates
    badRate.frameRateNum = 17;
    const Bad cases[] = {
        {dir.filePath(QStringLiteral("missing/folder/a.mp4")), spec},
        {dir.filePath(QStringLiteral("a.unknownext")), spec},
        {dir.filePath(QStringLiteral("none.mp4")), noStreams},
        {dir.filePath(QStringLiteral("codec.mp4")), badCodec},
        {dir.filePath(QStringLiteral("size.mp4")), badSize},
        {dir.filePath(QStringLiteral("rate.mpg")), badRate},
    };
    for (const Bad& b : cases) {
        // Called directly rather than through MakeTestClip, which hands back a path, because the
        // error itself is checked.
        const MediaError error = WriteClip(b.path, b.spec);
        EXPECT_TRUE(error.IsError()) << b.path.toStdString();
        EXPECT_EQ(error.path, b.path);
        EXPECT_FALSE(QFile::exists(b.path)) << b.path.toStdString();
    }
}

}  // namespace
