// Memory running out while an output is set up: every allocation of the set-up
// (input decoders excepted, which FFmpeg makes itself) is made to fail in turn
// through the engine's allocation seam. Each time the set-up must return an
// error instead of crashing or going on with a missing object; the
// AddressSanitizer build shows that nothing allocated before it leaks.
#include "media/av_util.h"
#include "media/clip_writer.h"
#include "media/media_decoder.h"
#include "media/pipeline_gate.h"
#include "media/pipeline_run.h"
#include "media/player_packet_queue.h"
#include "tests/support/test_clips.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct SeamOff {
    ~SeamOff() { av::FailAllocationForTest(-1); }
};

TEST(AllocationFailures, EveryAllocationOfTheOutputSetUpFailsCleanly)
{
    QTemporaryDir dir;
    ClipSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 5;
    const QString clip = MakeTestClip(dir.path(), QStringLiteral("in.avi"), spec);

    // Encoders with codec options, a target's muxer options, a fixed audio
    // frame size (re-chunked through a FIFO), and copied streams.
    struct Case {
        const char* file;
        void (*set)(OutputOptions&);
    };
    const Case cases[] = {
        {"enc.mp4", [](OutputOptions& o) { o.videoCodec = QStringLiteral("libx264"); }},
        {"dvd.mpg", [](OutputOptions& o) { o.target = 3; }},
        {"copy.mkv", [](OutputOptions& o) {
             o.videoCodec = QStringLiteral("copy");
             o.audioCodec = QStringLiteral("copy");
         }},
        {"hook.avi", [](OutputOptions& o) {
             o.videoHook = true;
             o.recordingTime = 100000;
         }},
    };
    SeamOff off;
    for (const Case& c : cases) {
        for (const bool dryRun : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (dryRun ? " (dry run)" : ""));
            OutputOptions out;
            out.fileName = dir.filePath(QString::fromLatin1(c.file));
            c.set(out);
            InputOptions in;
            in.fileName = clip;
            int points = 0;
            for (;; ++points) {
                ASSERT_LT(points, 1000) << "the seam never stopped striking";
                MediaError error;
                bool ok = false;
                bool struck = false;
                {
                    av::FailAllocationForTest(points);
                    PipelineGate gate;
                    PipelineRun run({in}, out, {}, &gate);
                    error = run.Open(dryRun);
                    ok = error.Ok();
                    struck = av::AllocationFailedForTest();
                    av::FailAllocationForTest(-1);
                }
                QFile::remove(out.fileName);
                if (!struck) {
                    EXPECT_TRUE(ok) << error.Text().toStdString();
                    break;
                }
                EXPECT_FALSE(ok) << "allocation " << points << " failed unnoticed";
                EXPECT_FALSE(error.message.isEmpty()) << "allocation " << points;
                EXPECT_FALSE(error.path.isEmpty()) << "allocation " << points;
                // FFmpeg's reason is kept apart from the message.
                EXPECT_EQ(error.ffmpegText.toStdString(), av::ErrorText(AVERROR(ENOMEM)).toStdString())
                    << "allocation " << points << ": " << error.Text().toStdString();
            }
            // Context, streams, encoders, packets, I/O: the seam has been at each.
            EXPECT_GE(points, 6);
        }
    }
}

// Opening a file to decode it and writing a clip (streams, encoders and the
// sound resampler) fail the same way: an error naming the file, no clip left
// half written, nothing leaked.
TEST(AllocationFailures, DecoderOpenAndClipWriterFailCleanly)
{
    QTemporaryDir dir;
    ClipSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 3;
    const QString clip = MakeTestClip(dir.path(), QStringLiteral("in.mkv"), spec);
    SeamOff off;
    int points = 0;
    for (;; ++points) {
        ASSERT_LT(points, 1000);
        MediaDecoder dec;
        av::FailAllocationForTest(points);
        const MediaError error = dec.Open(clip);
        const bool struck = av::AllocationFailedForTest();
        av::FailAllocationForTest(-1);
        if (!struck) {
            EXPECT_TRUE(error.Ok()) << error.Text().toStdString();
            break;
        }
        EXPECT_TRUE(error.IsError()) << "allocation " << points << " failed unnoticed";
        EXPECT_EQ(error.path, clip);
        EXPECT_FALSE(dec.IsOpen());
    }
    EXPECT_GE(points, 3);  // the input, its packet and frame, the decoder

    const QString out = dir.filePath(QStringLiteral("out.mkv"));
    for (points = 0;; ++points) {
        ASSERT_LT(points, 1000);
        av::FailAllocationForTest(points);
        const MediaError error = WriteClip(out, spec);
        const bool struck = av::AllocationFailedForTest();
        av::FailAllocationForTest(-1);
        if (!struck) {
            EXPECT_TRUE(error.Ok()) << error.Text().toStdString();
            break;
        }
        EXPECT_TRUE(error.IsError()) << "allocation " << points << " failed unnoticed";
        EXPECT_EQ(error.path, out);
        EXPECT_FALSE(QFile::exists(out)) << "allocation " << points;
    }
    EXPECT_GE(points, 5);  // streams, encoders, resampler, packets and frames
}

TEST(AllocationFailures, PacketQueueDropsWhatItCannotHoldAndFreesTheRest)
{
    SeamOff off;
    PlayerPacketQueue queue;
    av::PacketPtr packet = av::MakePacket();
    ASSERT_EQ(av_new_packet(packet.get(), 100), 0);
    av::FailAllocationForTest(0);
    EXPECT_FALSE(queue.Put(packet.get()));
    EXPECT_EQ(packet->size, 0);  // dropped, not kept half-owned
    EXPECT_EQ(queue.Count(), 0);
    av::FailAllocationForTest(-1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(av_new_packet(packet.get(), 100), 0);
        EXPECT_TRUE(queue.Put(packet.get()));
    }
    EXPECT_EQ(queue.Bytes(), 300);
    // What is still queued when the queue goes is freed with it (ASan build).
}

}  // namespace
