#include "media/input_reader.h"

#include "services/log.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace {

// A seek is checked on at most this much input before it counts as failed.
constexpr int64_t kPeekBytes = 64 * 1024 * 1024;
constexpr int64_t kFirstStepBackUs = 1000000;
constexpr int64_t kReorderMarginUs = 500000;

}  // namespace

InputReader::~InputReader()
{
    DropKept();
}

void InputReader::Reset(AVFormatContext* input)
{
    DropKept();
    input_ = input;
    failedFile_.clear();
    failedReason_.clear();
    lastStream_ = -1;
    lastTime_ = AV_NOPTS_VALUE;
}

void InputReader::WatchFiles(const QStringList& paths, const std::vector<int64_t>& startsUs)
{
    watched_.clear();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const size_t n = size_t(i);
        const int64_t start = n < startsUs.size() ? startsUs[n] : (i == 0 ? 0 : -1);
        watched_.push_back({paths[i], QFileInfo(paths[i]).size(), start});
    }
}

QString InputReader::FileBeingRead() const
{
    QString file = watched_.empty() ? QString() : watched_.front().path;
    if (input_ && lastStream_ >= 0 && lastStream_ < int(input_->nb_streams) && lastTime_ != AV_NOPTS_VALUE) {
        const int64_t start = input_->start_time != AV_NOPTS_VALUE ? input_->start_time : 0;
        const int64_t us = av_rescale_q(lastTime_, input_->streams[lastStream_]->time_base, AV_TIME_BASE_Q) - start;
        for (const Watched& w : watched_)
            if (w.startUs >= 0 && w.startUs <= us)
                file = w.path;
    }
    if (file.isEmpty() && input_ && input_->url)
        file = QString::fromUtf8(input_->url);
    return file;
}

MediaError InputReader::Failure(int ret, int64_t frame) const
{
    const QString file = failedFile_.isEmpty() ? FileBeingRead() : failedFile_;
    const QString ffmpeg = failedReason_.isEmpty() ? av::ErrorText(ret) : QString();
    const QString reason = failedReason_.isEmpty() ? ffmpeg : failedReason_;
    const QString message = frame >= 0 ? QStringLiteral("Reading %1 failed at frame %2: %3").arg(file).arg(frame).arg(reason)
                                       : QStringLiteral("Reading %1 failed: %2").arg(file, reason);
    return MediaError{message, file, frame, ffmpeg};
}

void InputReader::DropKept()
{
    kept_.clear();
    keepFailed_ = false;
}

bool InputReader::Keep(AVPacket* pkt)
{
    av::PacketPtr copy = av::MakePacket();
    if (!copy || av_packet_ref(copy.get(), pkt) < 0) {
        // A gap in the packets handed out would pass unseen: the next Read
        // reports it instead.
        kept_.clear();
        keepFailed_ = true;
        return false;
    }
    kept_.push_back(std::move(copy));
    return true;
}

MediaResult<ReadOutcome> InputReader::Read(AVPacket* packet, int64_t frame)
{
    MediaResult<ReadOutcome> result;
    int ret = 0;
    if (keepFailed_) {
        keepFailed_ = false;
        failedFile_.clear();
        failedReason_.clear();
        ret = AVERROR(ENOMEM);
    } else if (!kept_.empty()) {
        av_packet_move_ref(packet, kept_.front().get());
        kept_.pop_front();
    } else {
        ret = ReadRaw(packet);
    }
    if (ret == 0) {
        result.value = ReadOutcome::Packet;
        if (const int64_t t = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts; t != AV_NOPTS_VALUE) {
            lastStream_ = packet->stream_index;
            lastTime_ = t;
        }
    } else if (ret == AVERROR(EAGAIN)) {
        result.value = ReadOutcome::Again;
    } else if (ret == AVERROR_EOF) {
        result.value = ReadOutcome::End;
    } else {
        result.error = Failure(ret, frame);
    }
    return result;
}

int InputReader::ReadRaw(AVPacket* packet)
{
    failedFile_.clear();
    failedReason_.clear();
    if (!input_)
        return AVERROR_EOF;
    int ret = av_read_frame(input_, packet);
    if (ret >= 0 || ret == AVERROR(EAGAIN))
        return ret;
    // Many demuxers report a failed read of their file as its end; the I/O
    // context keeps the real error.
    if (ret == AVERROR_EOF && input_->pb && input_->pb->error < 0 && input_->pb->error != AVERROR_EOF)
        ret = input_->pb->error;
    if (ret == AVERROR_EOF || ret == AVERROR_INVALIDDATA) {
        // The end as the file is now: it is the file's own end unless the
        // file became shorter while it was read.
        for (const Watched& w : watched_) {
            const QFileInfo now(w.path);
            if (now.exists() && now.size() < w.size) {
                failedFile_ = w.path;
                failedReason_ = QStringLiteral("the file became shorter while it was read");
                return AVERROR(EIO);
            }
        }
        // A file damaged at its end: what could be read is kept, as the
        // command line does.
        if (ret == AVERROR_INVALIDDATA)
            LogMessage(QStringLiteral("Reading %1 stopped at damaged data").arg(QString::fromUtf8(input_->url)));
        return AVERROR_EOF;
    }
    for (const Watched& w : watched_) {
        if (!QFileInfo::exists(w.path)) {
            failedFile_ = w.path;
            break;
        }
    }
    return ret;
}

int64_t InputReader::KeyTime(const AVPacket* p) const
{
    if (p->pts != AV_NOPTS_VALUE)
        return p->pts;
    if (p->dts == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    // Only the decoding time (MPEG streams after a seek): the picture shows
    // up to a few frames later, so it counts as this much later.
    return p->dts + av_rescale_q(kReorderMarginUs, AV_TIME_BASE_Q, input_->streams[p->stream_index]->time_base);
}

bool InputReader::TimestampSeek(int64_t ts)
{
    return avformat_seek_file(input_, -1, std::numeric_limits<int64_t>::min(), ts, ts, 0) >= 0 ||
           av_seek_frame(input_, -1, ts, AVSEEK_FLAG_BACKWARD) >= 0;
}

bool InputReader::ByteRewind()
{
    // Not every container allows it (those with an index refuse); those that
    // do start over exactly where their data begins.
    return av_seek_frame(input_, -1, 0, AVSEEK_FLAG_BYTE) >= 0;
}

int64_t InputReader::PeekKeyFrame(int stream, int64_t limit)
{
    int64_t bytes = 0;
    av::PacketPtr pkt = av::MakePacket();
    if (!pkt)
        return AV_NOPTS_VALUE;
    int again = 0;
    while (bytes < kPeekBytes) {
        const int ret = ReadRaw(pkt.get());
        if (ret == AVERROR(EAGAIN) && ++again < 100)
            continue;
        if (ret < 0)
            return AV_NOPTS_VALUE;
        bytes += pkt->size;
        if (pkt->stream_index == stream) {
            if (pkt->flags & AV_PKT_FLAG_KEY) {
                const int64_t t = KeyTime(pkt.get());
                const bool kept = Keep(pkt.get());
                av_packet_unref(pkt.get());
                return kept ? t : AV_NOPTS_VALUE;
            }
            // Pictures before the first key frame cannot be decoded. Once
            // one is decoded after the limit, no key frame at or before it
            // can follow.
            const int64_t dts = pkt->dts;
            av_packet_unref(pkt.get());
            if (dts != AV_NOPTS_VALUE && dts > limit)
                return dts;
            continue;
        }
        const bool kept = Keep(pkt.get());
        av_packet_unref(pkt.get());
        if (!kept)
            return AV_NOPTS_VALUE;
    }
    return AV_NOPTS_VALUE;
}

MediaError InputReader::Seek(int64_t us, int stream)
{
    if (Positioned(us, stream))
        return {};
    const QString file = FileBeingRead();
    return MediaError{QStringLiteral("Cannot seek %1 to %2 s").arg(file).arg(double(us) / 1e6), file, -1, {}};
}

bool InputReader::Positioned(int64_t us, int stream)
{
    DropKept();
    if (!input_)
        return false;
    const int64_t start = input_->start_time != AV_NOPTS_VALUE ? input_->start_time : 0;
    const int64_t target = std::max<int64_t>(us, 0) + start;
    if (stream < 0 || stream >= int(input_->nb_streams))
        return TimestampSeek(target) || (us <= 0 && ByteRewind());

    const AVStream* st = input_->streams[stream];
    // Rounded down: in a coarse time base a key frame just after the time
    // must not pass for one at it.
    int64_t goal = av_rescale_q_rnd(target, AV_TIME_BASE_Q, st->time_base, AV_ROUND_DOWN);
    if (st->start_time != AV_NOPTS_VALUE)
        goal = std::max(goal, st->start_time);
    // Seek, then check on the packets; go back 1 s, 2 s, 4 s ... when the
    // key frame found lies after the goal, or none was found (a search that
    // landed past the stream's last picture).
    for (int64_t back = 0; target - back > start; back = back ? back * 2 : kFirstStepBackUs) {
        DropKept();
        if (!TimestampSeek(target - back))
            continue;
        const int64_t key = PeekKeyFrame(stream, goal);
        if (key != AV_NOPTS_VALUE && key <= goal)
            return true;
    }
    // From the start: its first key frame is the place for any time before it.
    DropKept();
    if (TimestampSeek(start)) {
        const int64_t key = PeekKeyFrame(stream, goal);
        if (key != AV_NOPTS_VALUE && key <= goal)
            return true;
    }
    // The timestamp search of MPEG streams may miss the start: begin again at
    // the first byte where the container allows it.
    DropKept();
    if (ByteRewind()) {
        PeekKeyFrame(stream, std::numeric_limits<int64_t>::max());
        return true;
    }
    // No key frame could be told apart (a stream that marks none): a plain
    // seek is the best there is.
    DropKept();
    return TimestampSeek(target);
}
