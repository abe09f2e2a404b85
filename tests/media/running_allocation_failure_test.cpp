// Memory running out while a task runs: a seek that cannot keep the packets
// it read ahead, and the frame hook's fresh buffers for a shared frame. Each
// allocation is made to fail in turn through the engine's allocation seam;
// the result is an error (or the work done anyway), never a crash or a hole
// in the packets, and the AddressSanitizer build shows nothing leaks.
#include "media/av_util.h"
#include "media/input_reader.h"
#include "media/pipeline_hook.h"
#include "tests/support/test_clips.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

struct SeamOff {
    ~SeamOff() { av::FailAllocationForTest(-1); }
};

// Seeks 1 s into clip with the allocation failAt of the seek failing (-1:
// none), then reads to the end: the packets as (stream, pts) pairs, and the
// first read's result.
MediaResult<ReadOutcome> SeekAndRead(const QString& clip, int failAt, bool* struck,
                                     std::vector<std::pair<int, int64_t>>* packets)
{
    av::InputPtr input;
    if (av::OpenInput(clip.toUtf8().constData(), &input) < 0 || avformat_find_stream_info(input.get(), nullptr) < 0)
        return {ReadOutcome::Failed, MediaError{QStringLiteral("cannot open"), clip, -1, {}}};
    const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    InputReader reader(input.get());
    reader.WatchFiles({clip});
    av::FailAllocationForTest(failAt);
    reader.Seek(1000000, video);
    *struck = av::AllocationFailedForTest();
    av::FailAllocationForTest(-1);
    av::PacketPtr pkt = av::MakePacket();
    MediaResult<ReadOutcome> first;
    for (int n = 0;; ++n) {
        const MediaResult<ReadOutcome> got = reader.Read(pkt.get(), n);
        if (n == 0)
            first = got;
        if (got.value != ReadOutcome::Packet)
            break;
        packets->emplace_back(pkt->stream_index, pkt->pts);
        av_packet_unref(pkt.get());
    }
    return first;
}

TEST(AllocationFailures, SeekThatCannotKeepItsPacketsSaysSoInsteadOfLosingThem)
{
    QTemporaryDir dir;
    ClipSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 75;
    const QString clip = MakeTestClip(dir.path(), QStringLiteral("in.mkv"), spec);
    SeamOff off;
    bool struck = false;
    std::vector<std::pair<int, int64_t>> whole;
    ASSERT_EQ(SeekAndRead(clip, -1, &struck, &whole).value, ReadOutcome::Packet);
    ASSERT_FALSE(whole.empty());
    int points = 0;
    for (;; ++points) {
        ASSERT_LT(points, 1000) << "the seam never stopped striking";
        std::vector<std::pair<int, int64_t>> got;
        const MediaResult<ReadOutcome> first = SeekAndRead(clip, points, &struck, &got);
        if (!struck) {
            EXPECT_EQ(got, whole);
            break;
        }
        // Either the first read says memory ran out, or the seek got by (a
        // retry may land on an earlier key frame): never packets with a hole.
        if (!first.Ok()) {
            EXPECT_TRUE(got.empty()) << "allocation " << points;
            EXPECT_EQ(first.error.ffmpegText, av::ErrorText(AVERROR(ENOMEM))) << "allocation " << points;
            EXPECT_EQ(first.error.path, clip);
            EXPECT_EQ(first.error.frame, 0);
            continue;
        }
        ASSERT_EQ(first.value, ReadOutcome::Packet) << "allocation " << points;
        ASSERT_GE(got.size(), whole.size()) << "allocation " << points;
        EXPECT_TRUE(std::equal(whole.begin(), whole.end(), got.end() - std::ptrdiff_t(whole.size())))
            << "allocation " << points;
    }
    EXPECT_GE(points, 2);  // the peek's packet and a kept packet
}

TEST(AllocationFailures, FrameHookOnASharedFrameReportsTheFrameInsteadOfCrashing)
{
    // A frame still shared with the decoder gets fresh pooled buffers for
    // the painted picture: the pool and the frame are the hook's allocations.
    SeamOff off;
    av::FramePtr decoded = av::MakeFrame();
    ASSERT_TRUE(decoded);
    decoded->format = AV_PIX_FMT_YUV420P;
    decoded->width = 64;
    decoded->height = 48;
    ASSERT_EQ(av_frame_get_buffer(decoded.get(), 0), 0);
    int points = 0;
    for (;; ++points) {
        ASSERT_LT(points, 100) << "the seam never stopped striking";
        av::FramePtr frame = av::MakeFrame();
        ASSERT_TRUE(frame);
        ASSERT_EQ(av_frame_ref(frame.get(), decoded.get()), 0);
        ASSERT_FALSE(av_frame_is_writable(frame.get()));
        av::FailAllocationForTest(points);
        // A fresh hook each time, so its pool is made again.
        PipelineHook fresh(32, [](QImage&, int, int64_t) { return true; }, [] {});
        const MediaError error = fresh.Run(frame.get(), 7, 0);
        const bool struck = av::AllocationFailedForTest();
        av::FailAllocationForTest(-1);
        if (!struck) {
            EXPECT_TRUE(error.Ok()) << error.Text().toStdString();
            EXPECT_NE(frame->data[0], decoded->data[0]);  // painted into its own buffer
            break;
        }
        EXPECT_TRUE(error.IsError()) << "allocation " << points << " failed unnoticed";
        EXPECT_EQ(error.frame, 7);
        EXPECT_EQ(frame->data[0], decoded->data[0]);  // left as decoded
    }
    EXPECT_GE(points, 2);  // the pool and the frame
}

}  // namespace
