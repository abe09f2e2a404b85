// A frame whose bytes are damaged is passed over and the error names it: the
// decoder's record and the conversion's log carry its number and the file.
#include "media/encoder_job.h"
#include "media/media_decoder.h"
#include "tests/media/encoder_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/media_assert.h"
#include "tests/support/test_clips.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kFrames = 12;
constexpr int kDamaged = 7;

class DamagedFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // PNG pictures: every frame is one packet that starts with the PNG
        // signature, so the frame's bytes are found without a demuxer, and a
        // broken signature is refused by the decoder rather than concealed.
        ClipSpec spec;
        spec.frames = kFrames;
        spec.audio = false;
        spec.videoCodec = QStringLiteral("png");
        const QString clip = MakeTestClip(dir.path(), QStringLiteral("whole.mkv"), spec);
        QFile in(clip);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
        QList<qsizetype> starts;
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1))
            starts << at;
        ASSERT_EQ(starts.size(), kFrames);
        bytes.replace(starts[kDamaged], 16, QByteArray(16, 'x'));
        damaged = dir.filePath(QStringLiteral("damaged.mkv"));
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    QTemporaryDir dir;
    QString damaged;
};

TEST_F(DamagedFrame, TheDecoderPassesItOverAndNamesIt)
{
    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(damaged)));
    EXPECT_TRUE(dec.DamagedFrame().Ok());
    QList<int> numbers;
    MediaFrameStep step;
    while ((step = dec.DecodeNextFrame()))
        numbers << PatternFrameNumber(dec.FrameImage());
    EXPECT_TRUE(step.AtEnd()) << step.error.Text().toStdString();
    EXPECT_TRUE(dec.AtEnd());

    // Every frame before it, then decoding goes on to the end. (FFmpeg's
    // frame threads may drop the one right after it with the error.)
    QList<int> before;
    for (int n = 0; n < kDamaged; ++n)
        before << n;
    EXPECT_EQ(numbers.mid(0, kDamaged), before);
    EXPECT_FALSE(numbers.contains(kDamaged));
    EXPECT_GE(numbers.size(), kFrames - 2);
    ASSERT_FALSE(numbers.isEmpty());
    EXPECT_EQ(numbers.last(), kFrames - 1);

    const MediaError error = dec.DamagedFrame();
    EXPECT_EQ(error.frame, kDamaged);
    EXPECT_EQ(error.path, damaged);
    EXPECT_TRUE(error.message.contains(QStringLiteral("Frame %1").arg(kDamaged))) << error.message.toStdString();
    EXPECT_FALSE(error.ffmpegText.isEmpty());

    // Opening again forgets it.
    ASSERT_TRUE(Succeeded(dec.Open(damaged)));
    EXPECT_TRUE(dec.DamagedFrame().Ok());
}

TEST_F(DamagedFrame, TheConversionGoesOnAndItsLogNamesTheFrame)
{
    LogCapture log;
    EncoderJob job;
    JobRecorder rec(job);
    const MediaResult<int> task = job.AddTask(damaged);
    ASSERT_TRUE(Succeeded(task));
    OutputOptions o;
    o.videoHook = true;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(task.value, dir.filePath(QStringLiteral("out.avi")), o)));
    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitForEnd(rec));
    EXPECT_TRUE(rec.Errors().isEmpty()) << rec.Errors().toStdString();
    ASSERT_FALSE(rec.terminations.empty());
    EXPECT_TRUE(rec.terminations.front().finished);

    const QString named = QStringLiteral("Decoding error in %1, frame %2 passed over").arg(damaged).arg(kDamaged);
    bool found = false;
    for (const QString& line : log.Lines())
        found = found || line.startsWith(named);
    EXPECT_TRUE(found) << log.Lines().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
