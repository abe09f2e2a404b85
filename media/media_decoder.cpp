#include "media/media_decoder.h"

#include "media/av_util.h"
#include "media/decoder_info_text.h"
#include "media/input_reader.h"
#include "media/media_input_check.h"
#include "media/scaler_picture.h"
#include "services/log.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <QFile>
#include <limits>

namespace {

constexpr int64_t kNoTarget = std::numeric_limits<int64_t>::min();

bool IsPictureStream(const AVStream* st)
{
    return st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

}  // namespace

struct MediaDecoder::State {
    QString path;
    MediaError error;
    av::InputPtr fmt;
    InputReader reader;
    av::CodecPtr dec;
    av::PacketPtr pkt;
    av::FramePtr frame;
    int videoIndex = -1;
    int audioIndex = -1;
    int videoCount = 0;
    int audioCount = 0;
    int64_t startTime = 0;  // µs; frame times are counted from here

    bool frameValid = false;
    int64_t frameTime = -1;
    int64_t lastTime = -1;  // of the previous frame, for frames without time
    bool demuxDone = false;  // the flush packet has been sent
    bool atEnd = false;
    bool readFailed = false;  // the input could not be read on: no end, an error
    int64_t seekTarget = kNoTarget;
    // Number of the frame due next (-1: unknown after a seek), and the last
    // frame passed over as damaged.
    int64_t nextFrame = 0;
    MediaError damaged;

    // Conversion cache: rebuilt only when the source or target changes.
    av::SwsPtr sws;
    int swsW = 0, swsH = 0;
    int swsSrcFmt = -1, swsDstFmt = -1;
    int swsSpace = -1, swsRange = -1;

    void SetError(const QString& message, const QString& why = {})
    {
        error = MediaError{message, path, -1, why};
    }

    void Reset()
    {
        sws.reset();
        swsW = swsH = 0;
        swsSrcFmt = swsDstFmt = swsSpace = swsRange = -1;
        dec.reset();
        reader.Reset(nullptr);
        fmt.reset();
        pkt.reset();
        frame.reset();
        videoIndex = audioIndex = -1;
        videoCount = audioCount = 0;
        startTime = 0;
        frameValid = false;
        frameTime = lastTime = -1;
        demuxDone = atEnd = readFailed = false;
        seekTarget = kNoTarget;
        nextFrame = 0;
        damaged = {};
    }

    // The number of the frame at us, at the stream's frame rate.
    int64_t FrameNumberAt(int64_t us) const
    {
        AVRational rate = av_guess_frame_rate(fmt.get(), fmt->streams[videoIndex], nullptr);
        if (rate.num <= 0 || rate.den <= 0)
            rate = AVRational{25, 1};
        return av_rescale_rnd(us, rate.num, int64_t(rate.den) * AV_TIME_BASE, AV_ROUND_NEAR_INF);
    }

    // A frame the decoder refused: it is passed over, and remembered.
    void PassOver(int err)
    {
        const QString why = av::ErrorText(err);
        damaged = MediaError{nextFrame >= 0 ? QStringLiteral("Frame %1 of %2 is damaged").arg(nextFrame).arg(path)
                                            : QStringLiteral("A frame of %1 is damaged").arg(path),
                             path, nextFrame, why};
        LogMessage(damaged.Text());
        if (nextFrame >= 0)
            ++nextFrame;
    }

    int64_t FrameMicroseconds(const AVFrame* f)
    {
        const AVStream* st = fmt->streams[videoIndex];
        int64_t ts = f->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE)
            ts = f->pts;
        if (ts != AV_NOPTS_VALUE) {
            int64_t us = av_rescale_q(ts, st->time_base, AVRational{1, AV_TIME_BASE}) - startTime;
            return us < 0 ? 0 : us;
        }
        // No time at all: one frame period after the previous frame.
        if (lastTime < 0)
            return 0;
        AVRational rate = av_guess_frame_rate(fmt.get(), const_cast<AVStream*>(st), nullptr);
        if (rate.num <= 0 || rate.den <= 0)
            rate = AVRational{25, 1};
        return lastTime + av_rescale(AV_TIME_BASE, rate.den, rate.num);
    }

    // True when the key frame a seek to us would start from lies at or
    // before the frame at current (µs, file times), or, without an index,
    // when us is at most a second ahead.
    bool ForwardIsCheaper(int64_t current, int64_t us) const
    {
        AVStream* st = fmt->streams[videoIndex];
        const AVRational micro{1, AV_TIME_BASE};
        const int64_t target = av_rescale_q(us + startTime, micro, st->time_base);
        const int64_t now = av_rescale_q(current + startTime, micro, st->time_base);
        if (const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(st, target, AVSEEK_FLAG_BACKWARD))
            return key->timestamp <= now;
        return us - current <= 1000000;
    }
};

MediaDecoder::MediaDecoder() : d(std::make_unique<State>()) { av::RouteLogToProject(); }

MediaDecoder::~MediaDecoder() = default;

MediaError MediaDecoder::Open(const QString& path)
{
    Close();
    d->path = path;
    d->error = {};
    auto fail = [&](const QString& what, int err = 0) {
        QString message = what + QStringLiteral(": ") + path;
        const QString why = err ? av::ErrorText(err) : QString();
        if (err)
            message += QStringLiteral(" (") + why + QLatin1Char(')');
        Close();
        d->path = path;
        d->SetError(message, why);
        return d->error;
    };

    // Before FFmpeg opens it: a named pipe would block this thread.
    const QString problem = MediaInputProblem(path);
    if (!problem.isEmpty())
        return fail(problem);

    const QByteArray name = QFile::encodeName(path);
    int err = av::OpenInput(name.constData(), &d->fmt);
    if (err < 0)
        return fail(QStringLiteral("Can not open the file"), err);
    AVFormatContext* raw = d->fmt.get();
    d->reader.Reset(raw);
    d->reader.WatchFiles({path});
    err = avformat_find_stream_info(raw, nullptr);
    if (err < 0)
        return fail(QStringLiteral("Can not read the streams of the file"), err);

    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVStream* st = raw->streams[i];
        if (IsPictureStream(st))
            ++d->videoCount;
        else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            ++d->audioCount;
    }
    if (d->videoCount == 0 && d->audioCount == 0)
        return fail(QStringLiteral("The file has no video or audio"));
    d->audioIndex = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (d->audioIndex < 0)
        d->audioIndex = -1;
    if (d->videoCount > 0) {
        for (unsigned i = 0; i < raw->nb_streams && d->videoIndex < 0; ++i)
            if (IsPictureStream(raw->streams[i]))
                d->videoIndex = int(i);
        int best = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (best >= 0 && IsPictureStream(raw->streams[best]))
            d->videoIndex = best;
    }
    // Times count from the file's start, as the player's and the encoder
    // job's do, so a key frame set on a frame in an editor lands on the same
    // frame in the preview and the render. MPEG streams that begin near 0.5 s
    // still begin near 0; a picture that starts after the sound starts late.
    if (raw->start_time != AV_NOPTS_VALUE)
        d->startTime = raw->start_time;

    d->pkt = av::MakePacket();
    d->frame = av::MakeFrame();
    if (!d->pkt || !d->frame)
        return fail(QStringLiteral("Out of memory"));

    if (d->videoIndex >= 0) {
        AVStream* st = raw->streams[d->videoIndex];
        // Only the chosen video stream is read; the rest is skipped cheaply.
        for (unsigned i = 0; i < raw->nb_streams; ++i)
            raw->streams[i]->discard = int(i) == d->videoIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (codec) {
            av::CodecPtr dec = av::MakeCodec(codec);
            if (!dec)
                return fail(QStringLiteral("Out of memory"));
            err = avcodec_parameters_to_context(dec.get(), st->codecpar);
            if (err >= 0) {
                dec->pkt_timebase = st->time_base;
                dec->framerate = av_guess_frame_rate(raw, st, nullptr);
                dec->thread_count = 0;
                err = avcodec_open2(dec.get(), codec, nullptr);
            }
            if (err >= 0)
                d->dec = std::move(dec);
            else
                d->SetError(QStringLiteral("Can not open the video decoder: ") + path + QStringLiteral(" (") +
                                av::ErrorText(err) + QLatin1Char(')'),
                            av::ErrorText(err));
        } else {
            d->SetError(QStringLiteral("No decoder for the video codec %1: %2")
                            .arg(QString::fromUtf8(avcodec_get_name(st->codecpar->codec_id)), path));
        }
    } else {
        d->atEnd = true;  // nothing to deliver
    }
    // The file is open; a video that cannot be decoded is DecodeNextFrame's
    // failure, while the description and the sound still serve.
    return {};
}

void MediaDecoder::Close()
{
    d->Reset();
    d->path.clear();
}

bool MediaDecoder::IsOpen() const { return d->fmt != nullptr; }

QString MediaDecoder::FileName() const { return d->fmt ? d->path : QString(); }

MediaError MediaDecoder::DamagedFrame() const { return d->damaged; }

QString MediaDecoder::InfoText() const
{
    if (!d->fmt)
        return {};
    return decoder_detail::DescribeInput(d->fmt.get(), d->path, Duration(), d->videoIndex, d->audioIndex);
}

int64_t MediaDecoder::Duration() const
{
    if (!d->fmt)
        return -1;
    if (d->fmt->duration != AV_NOPTS_VALUE && d->fmt->duration > 0)
        return d->fmt->duration;
    int64_t best = -1;
    for (unsigned i = 0; i < d->fmt->nb_streams; ++i) {
        const AVStream* st = d->fmt->streams[i];
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            best = std::max(best, av_rescale_q(st->duration, st->time_base, AVRational{1, AV_TIME_BASE}));
    }
    // A still picture read by an image demuxer has no duration of its own:
    // it lasts one frame, like a JPEG through the image2 demuxer, so a probe
    // sees every still picture the same way.
    const QLatin1String demuxer(d->fmt->iformat->name);
    if (best < 0 && d->videoIndex >= 0 && d->audioCount == 0 &&
        (demuxer == QLatin1String("image2") || demuxer.endsWith(QLatin1String("_pipe")))) {
        AVRational rate = av_guess_frame_rate(d->fmt.get(), d->fmt->streams[d->videoIndex], nullptr);
        if (rate.num <= 0 || rate.den <= 0)
            rate = AVRational{25, 1};
        best = av_rescale(AV_TIME_BASE, rate.den, rate.num);
    }
    return best;
}

int MediaDecoder::VideoStreamCount() const { return d->videoCount; }

int MediaDecoder::AudioStreamCount() const { return d->audioCount; }

MediaVideoInfo MediaDecoder::VideoInfo() const
{
    MediaVideoInfo v;
    if (!d->fmt || d->videoIndex < 0)
        return v;
    AVStream* st = d->fmt->streams[d->videoIndex];
    v.width = st->codecpar->width;
    v.height = st->codecpar->height;
    AVRational rate = av_guess_frame_rate(d->fmt.get(), st, nullptr);
    if (rate.num > 0 && rate.den > 0) {
        av_reduce(&v.frameRateNum, &v.frameRateDen, rate.num, rate.den, std::numeric_limits<int>::max());
    }
    return v;
}

MediaAudioInfo MediaDecoder::AudioInfo() const
{
    MediaAudioInfo a;
    if (!d->fmt || d->audioIndex < 0)
        return a;
    const AVCodecParameters* par = d->fmt->streams[d->audioIndex]->codecpar;
    if (par->bit_rate > 0)
        a.bitRate = par->bit_rate;
    if (par->sample_rate > 0)
        a.sampleRate = par->sample_rate;
    if (par->ch_layout.nb_channels > 0)
        a.channels = par->ch_layout.nb_channels;
    return a;
}

MediaError MediaDecoder::Seek(int64_t us)
{
    if (!d->fmt) {
        d->SetError(QStringLiteral("No file is open"));
        return d->error;
    }
    if (us < 0)
        us = 0;
    const int64_t current = d->frameValid ? d->frameTime : -1;
    d->frameValid = false;
    d->frameTime = -1;
    if (d->videoIndex < 0)
        return {};  // nothing to position
    // A step forward that the key frame before the target does not shorten
    // (timeline drags, stepping): decoding on is cheaper than seeking back.
    if (d->dec && current >= 0 && us > current && !d->atEnd && d->ForwardIsCheaper(current, us)) {
        d->seekTarget = us;
        return {};
    }
    d->lastTime = -1;
    d->nextFrame = -1;
    if (d->reader.Seek(us, d->videoIndex).IsError()) {
        // Inputs that cannot seek are read again from the start.
        const QString path = d->path;
        if (const MediaError e = Open(path); e.IsError())
            return e;
    }
    if (d->dec)
        avcodec_flush_buffers(d->dec.get());
    d->demuxDone = false;
    d->atEnd = false;
    d->readFailed = false;
    d->seekTarget = us;
    return {};
}

MediaFrameStep MediaDecoder::DecodeNextFrame()
{
    // Every way out without a frame: the end, or the error that stands.
    auto stopped = [this] {
        if (d->atEnd)
            return MediaFrameStep::End();
        if (d->error.Ok())
            d->SetError(QStringLiteral("Decoding failed: ") + d->path);
        return MediaFrameStep::Failure(d->error);
    };
    d->frameValid = false;
    d->frameTime = -1;
    if (!d->fmt) {
        d->SetError(QStringLiteral("No file is open"));
        return MediaFrameStep::Failure(d->error);
    }
    if (d->videoIndex < 0) {
        d->SetError(QStringLiteral("The file has no video: ") + d->path);
        return MediaFrameStep::Failure(d->error);
    }
    if (!d->dec) {
        if (d->error.Ok())
            d->SetError(QStringLiteral("The video can not be decoded: ") + d->path);
        return MediaFrameStep::Failure(d->error);
    }
    if (d->atEnd)
        return MediaFrameStep::End();

    AVCodecContext* dec = d->dec.get();
    int again = 0;
    for (;;) {
        int err = avcodec_receive_frame(dec, d->frame.get());
        if (err == 0) {
            const int64_t t = d->FrameMicroseconds(d->frame.get());
            d->lastTime = t;
            d->nextFrame = d->FrameNumberAt(t) + 1;
            if (d->seekTarget != kNoTarget) {
                if (t < d->seekTarget) {
                    av_frame_unref(d->frame.get());
                    continue;
                }
                d->seekTarget = kNoTarget;
            }
            d->frameValid = true;
            d->frameTime = t;
            return MediaFrameStep::Frame();
        }
        if (err < 0 && err != AVERROR(EAGAIN) && err != AVERROR_EOF) {
            // A frame the decoder's threads could not decode: the next one may.
            d->PassOver(err);
            if (++again < 1000)
                continue;
        }
        if (err == AVERROR_EOF || d->demuxDone) {
            // Drained (or the decoder gave up after the last packet). After a
            // read error the file has not ended: the error stands instead.
            d->atEnd = !d->readFailed;
            d->seekTarget = kNoTarget;
            return stopped();
        }
        // EAGAIN, or a broken frame that is skipped: feed more input.
        const MediaResult<ReadOutcome> got = d->reader.Read(d->pkt.get(), d->nextFrame);
        if (got.value == ReadOutcome::Again && ++again < 1000)
            continue;
        if (got.value != ReadOutcome::Packet) {
            // The end of the file, or a read error: the frames still inside
            // the decoder come out first.
            if (!got.Ok()) {
                d->readFailed = true;
                d->error = got.error;
            } else if (got.value == ReadOutcome::Again) {
                // An input that never has data is no end either.
                const QString why = av::ErrorText(AVERROR(EAGAIN));
                d->readFailed = true;
                d->error = MediaError{QStringLiteral("Reading %1 failed: %2").arg(d->path, why), d->path, -1, why};
            }
            d->demuxDone = true;
            avcodec_send_packet(dec, nullptr);
            continue;
        }
        if (d->pkt->stream_index == d->videoIndex) {
            // A damaged packet is dropped; decoding goes on.
            err = avcodec_send_packet(dec, d->pkt.get());
            if (err < 0 && err != AVERROR(EAGAIN) && err != AVERROR_EOF)
                d->PassOver(err);
        }
        av_packet_unref(d->pkt.get());
    }
}

int64_t MediaDecoder::FrameTime() const { return d->frameValid ? d->frameTime : -1; }

QImage MediaDecoder::FrameImage(QImage::Format format) const
{
    QImage img;
    if (!FrameInto(img, format))
        return {};
    return img;
}

bool MediaDecoder::FrameInto(QImage& target, QImage::Format format) const
{
    if (!d->frameValid || !d->frame)
        return false;
    AVPixelFormat dst;
    if (format == QImage::Format_RGB32)
        dst = AV_PIX_FMT_BGRA;  // bytes B, G, R, 255 on little-endian, as Qt stores 0xffRRGGBB
    else if (format == QImage::Format_BGR888)
        dst = AV_PIX_FMT_BGR24;
    else
        return false;
    const AVFrame* f = d->frame.get();
    if (f->width <= 0 || f->height <= 0 || f->format < 0)
        return false;
    // swscale writes whole blocks of pixels: only a picture with room for
    // them is written into; any other is replaced.
    EnsureScalerPicture(target, f->width, f->height, format);
    if (target.isNull())
        return false;
    const int space = f->colorspace;
    const int range = f->color_range;
    if (!d->sws || d->swsW != f->width || d->swsH != f->height || d->swsSrcFmt != f->format ||
        d->swsDstFmt != dst || d->swsSpace != space || d->swsRange != range) {
        d->sws.reset(sws_getContext(f->width, f->height, AVPixelFormat(f->format), f->width, f->height, dst,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!d->sws)
            return false;
        int cs = SWS_CS_DEFAULT;
        switch (f->colorspace) {
        case AVCOL_SPC_BT709: cs = SWS_CS_ITU709; break;
        case AVCOL_SPC_FCC: cs = SWS_CS_FCC; break;
        case AVCOL_SPC_SMPTE240M: cs = SWS_CS_SMPTE240M; break;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL: cs = SWS_CS_BT2020; break;
        default: break;
        }
        int* inv = nullptr;
        int* table = nullptr;
        int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(d->sws.get(), &inv, &srcRange, &table, &dstRange, &brightness, &contrast,
                                     &saturation) >= 0) {
            if (f->color_range == AVCOL_RANGE_JPEG)
                srcRange = 1;
            sws_setColorspaceDetails(d->sws.get(), sws_getCoefficients(cs), srcRange, table, dstRange,
                                     brightness, contrast, saturation);
        }
        d->swsW = f->width;
        d->swsH = f->height;
        d->swsSrcFmt = f->format;
        d->swsDstFmt = dst;
        d->swsSpace = space;
        d->swsRange = range;
    }
    uint8_t* dstData[4] = {target.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(target.bytesPerLine()), 0, 0, 0};
    const int rows = sws_scale(d->sws.get(), f->data, f->linesize, 0, f->height, dstData, dstStride);
    return rows == f->height;
}

bool MediaDecoder::AtEnd() const { return d->atEnd; }
