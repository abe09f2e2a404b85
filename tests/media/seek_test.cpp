// Seeking in every container the programs accept, through the three paths
// that seek: MediaDecoder::Seek, the player's seek and the encoder's input
// start time. Each clip is 4 s at 25 fps (key frames every 12 frames); the
// default pattern tells which frame a picture is. MPEG program and transport
// streams are included, and streams whose picture size changes halfway
// (two pieces written one after the other).
#include "encoder_test_support.h"
#include "media/av_util.h"
#include "media/media_decoder.h"
#include "media/media_player.h"
#include "tests/support/test_clips.h"
#include "tests/support/media_assert.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>

namespace {

constexpr int kFrames = 100;
constexpr int64_t kFrameUs = 40000;
// Number of the first frame of the clips made of two pieces.
constexpr int kFirstNumber = 4;
// Start, a time inside a GOP, just before a key frame, the middle of the
// last GOP, and the last frame.
constexpr int64_t kTargets[] = {0, 1010000, 1900000, 3700000, 3960000};

struct Container {
    const char* name;
    bool sizeChange;  // two pieces of different sizes, bytes put together
};

// Copies the streams of one file into another container, packets as they are.
bool Remux(const QString& from, const QString& to)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, from.toUtf8().constData(), nullptr, nullptr) < 0)
        return false;
    av::InputPtr in(raw);
    if (avformat_find_stream_info(in.get(), nullptr) < 0)
        return false;
    AVFormatContext* outRaw = nullptr;
    if (avformat_alloc_output_context2(&outRaw, nullptr, nullptr, to.toUtf8().constData()) < 0)
        return false;
    av::OutputPtr out(outRaw);
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        AVStream* st = avformat_new_stream(out.get(), nullptr);
        if (!st || avcodec_parameters_copy(st->codecpar, in->streams[i]->codecpar) < 0)
            return false;
        st->codecpar->codec_tag = 0;
        st->time_base = in->streams[i]->time_base;
    }
    if (avio_open(&out->pb, to.toUtf8().constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(out.get(), nullptr) < 0)
        return false;
    av::PacketPtr pkt = av::MakePacket();
    while (av_read_frame(in.get(), pkt.get()) >= 0) {
        av_packet_rescale_ts(pkt.get(), in->streams[pkt->stream_index]->time_base,
                             out->streams[pkt->stream_index]->time_base);
        if (av_interleaved_write_frame(out.get(), pkt.get()) < 0)
            return false;
    }
    return av_write_trailer(out.get()) >= 0;
}

const Container kContainers[] = {
    {"c.mpg", false}, {"c.vob", false}, {"c.ts", false},  {"c.m2ts", false}, {"c.avi", false},
    {"c.mp4", false}, {"c.mov", false}, {"c.mkv", false}, {"c.flv", false},  {"c.wmv", false},
    {"c.asf", false}, {"c.ogg", false}, {"c.rm", false},  {"sizes.ts", true}, {"sizes.mpg", true},
};

// The clips are written once for all tests of the file.
class SeekTest : public ::testing::TestWithParam<Container> {
protected:
    static void SetUpTestSuite() { dir_ = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
        clips_.clear();
    }

    static QString ClipFor(const Container& c)
    {
        auto it = clips_.find(c.name);
        if (it != clips_.end())
            return it->second;
        ClipSpec spec;
        spec.width = 176;  // RealVideo wants multiples of 16
        spec.height = 144;
        spec.frames = kFrames;
        QString path;
        if (!c.sizeChange) {
            path = MakeTestClip(dir_->path(), QString::fromLatin1(c.name), spec);
        } else if (QString::fromLatin1(c.name).endsWith(QLatin1String(".mpg"))) {
            // Program streams written in two pieces would not join up in
            // time (the muxer sets each piece's clock afresh): the transport
            // stream's packets are copied instead.
            const QString ts = ClipFor({"sizes.ts", true});
            path = dir_->filePath(QString::fromLatin1(c.name));
            if (ts.isEmpty() || !Remux(ts, path))
                return {};
        } else {
            // The second half is larger; its frames carry on the numbers and times.
            const QString suffix = QString::fromLatin1(c.name).section(QLatin1Char('.'), -1);
            // Both pieces start with their decoding times at or after 0, as
            // one stream cut in two would: the muxers would shift a first
            // piece that starts with reordered pictures.
            spec.firstFrame = kFirstNumber;
            spec.frames = kFrames / 2;
            const QString a = MakeTestClip(dir_->path(), QStringLiteral("first.") + suffix, spec);
            spec.width = 320;
            spec.height = 240;
            spec.firstFrame = kFirstNumber + kFrames / 2;
            const QString b = MakeTestClip(dir_->path(), QStringLiteral("second.") + suffix, spec);
            path = dir_->filePath(QString::fromLatin1(c.name));
            QFile out(path);
            QFile inA(a), inB(b);
            if (!out.open(QIODevice::WriteOnly) || !inA.open(QIODevice::ReadOnly) || !inB.open(QIODevice::ReadOnly))
                return {};
            out.write(inA.readAll());
            out.write(inB.readAll());
        }
        clips_[c.name] = path;
        return path;
    }

    static QTemporaryDir* dir_;
    static std::map<std::string, QString> clips_;
};
QTemporaryDir* SeekTest::dir_ = nullptr;
std::map<std::string, QString> SeekTest::clips_;

int64_t FirstAtOrAfter(int64_t us) { return (us + kFrameUs - 1) / kFrameUs * kFrameUs; }
int64_t OnScreenAt(int64_t us) { return us / kFrameUs * kFrameUs; }
// The pattern number of the frame at frameUs in clip c.
int Pattern(int64_t frameUs, const Container& c)
{
    return (int(frameUs / kFrameUs) + (c.sizeChange ? kFirstNumber : 0)) % 32;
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

TEST_P(SeekTest, DecoderGivesTheFirstFrameAtOrAfterTheTime)
{
    const QString clip = ClipFor(GetParam());
    ASSERT_FALSE(clip.isEmpty());
    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(clip)));
    // Forwards, backwards, and back to the start after the end.
    std::vector<int64_t> order(std::begin(kTargets), std::end(kTargets));
    order.insert(order.end(), order.rbegin(), order.rend());
    for (int64_t target : order) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(Succeeded(dec.Seek(target)));
        ASSERT_TRUE(dec.DecodeNextFrame());
        const int64_t expected = FirstAtOrAfter(target);
        EXPECT_EQ(dec.FrameTime(), expected);
        const QImage frame = dec.FrameImage();
        EXPECT_EQ(PatternFrameNumber(frame), Pattern(expected, GetParam()));
        if (GetParam().sizeChange) {
            EXPECT_EQ(frame.width(), expected < kFrames / 2 * kFrameUs ? 176 : 320);
        }
        // The frames after it follow one by one (but for the last of the
        // first piece, which the decoder drops when the size changes).
        const bool beforeSeam = GetParam().sizeChange && expected + kFrameUs == (kFrames / 2 - 1) * kFrameUs;
        if (expected + kFrameUs < kFrames * kFrameUs && !beforeSeam) {
            ASSERT_TRUE(dec.DecodeNextFrame());
            EXPECT_EQ(dec.FrameTime(), expected + kFrameUs);
        }
    }
    // Read to the end, then rewind.
    while (dec.DecodeNextFrame()) {
    }
    ASSERT_TRUE(dec.AtEnd());
    ASSERT_TRUE(Succeeded(dec.Seek(0)));
    ASSERT_TRUE(dec.DecodeNextFrame());
    EXPECT_EQ(dec.FrameTime(), 0);
    EXPECT_EQ(PatternFrameNumber(dec.FrameImage()), Pattern(0, GetParam()));
}

TEST_P(SeekTest, PlayerShowsTheFrameOnScreenAtTheTime)
{
    const QString clip = ClipFor(GetParam());
    ASSERT_FALSE(clip.isEmpty());
    MediaPlayer player;
    std::vector<PlayerState> states;
    std::vector<qint64> positions;
    QObject::connect(&player, &MediaPlayer::StateChanged, [&](PlayerState s) { states.push_back(s); });
    QObject::connect(&player, &MediaPlayer::PositionChanged, [&](qint64 t) { positions.push_back(t); });
    ASSERT_TRUE(Succeeded(player.Open(clip, nullptr, true)));
    ASSERT_TRUE(WaitUntil([&] { return !player.CurrentPicture().isNull(); }, 5000));
    EXPECT_EQ(PatternFrameNumber(player.CurrentPicture()), Pattern(0, GetParam()));
    std::vector<int64_t> order(std::begin(kTargets), std::end(kTargets));
    order.insert(order.end(), order.rbegin(), order.rend());
    for (int64_t target : order) {
        SCOPED_TRACE(target);
        states.clear();
        player.Seek(target);
        ASSERT_TRUE(WaitUntil([&] { return !states.empty() && states.back() == PlayerState::Step; }, 5000));
        const int64_t expected = OnScreenAt(target);
        ASSERT_FALSE(positions.empty());
        EXPECT_EQ(positions.back(), expected);
        EXPECT_EQ(PatternFrameNumber(player.CurrentPicture()), Pattern(expected, GetParam()));
    }
    player.Close();
}

TEST_P(SeekTest, EncoderInputStartLandsOnItsFrame)
{
    const QString clip = ClipFor(GetParam());
    ASSERT_FALSE(clip.isEmpty());
    // Times on frames: the cut after the seek rounds a time between two
    // frames to the time base of the input, which is coarse in some
    // containers (1/25 s in AVI).
    for (int64_t target : {1040000LL, 1880000LL, 3720000LL}) {
        SCOPED_TRACE(target);
        std::mutex mutex;
        std::vector<std::pair<int, int64_t>> hooked;  // pattern number, time
        EncoderJob job;
        JobRecorder rec(job);
        job.SetFrameHook([&](int, QImage& frame, int, int64_t t) {
            std::lock_guard lock(mutex);
            if (hooked.size() < 3)
                hooked.push_back({PatternFrameNumber(frame), t});
        });
        InputOptions in;
        in.startTime = target;
        const MediaResult<int> taskAdded = job.AddTask(clip, in);
        ASSERT_TRUE(Succeeded(taskAdded));
        const int task = taskAdded.value;
        OutputOptions out;
        out.videoCodec = QStringLiteral("mpeg4");
        out.videoHook = true;
        out.recordingTime = 200000;
        const QString output = SeekTest::dir_->filePath(QStringLiteral("start_%1_%2.avi")
                                                            .arg(QString::fromLatin1(GetParam().name))
                                                            .arg(target));
        ASSERT_TRUE(Succeeded(job.SetOutputFile(task, output, out)));
        ASSERT_TRUE(Succeeded(job.Start()));
        ASSERT_TRUE(WaitForEnd(rec));
        EXPECT_TRUE(rec.Errors().isEmpty()) << rec.Errors().toStdString();
        std::lock_guard lock(mutex);
        ASSERT_FALSE(hooked.empty());
        const int64_t expected = FirstAtOrAfter(target);
        EXPECT_EQ(hooked[0].first, Pattern(expected, GetParam()));
        EXPECT_EQ(hooked[0].second, expected);
        QFile::remove(output);
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, SeekTest, ::testing::ValuesIn(kContainers), [](const auto& info) {
    return QString::fromLatin1(info.param.name).replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
});

}  // namespace
