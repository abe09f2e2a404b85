/*
 * Turns an OptionPlan into an open muxer with a picture stream, a sound stream or both, and feeds
 * it encoded or copied packets. Open creates the streams first, then the I/O, and writes the
 * header last. Filtered frames enter through SendVideo or SendAudio, and Drain collects the
 * packets their encoder gives back; copied packets enter through WriteCopy. Both paths end in
 * Write, where a lock lets the picture and sound threads share the muxer. Finish drains the
 * encoders, writes the trailer and closes the file, and does nothing unless a header was written.
 */
#include "media/pipeline_output.h"

#include "media/filter_chain.h"
#include "media/pipeline_input.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>

// An output that goes nowhere but can seek, so muxers that rewrite their
// header (mp4's moov) accept it while the settings are checked.
struct PipelineNullSink {
    int64_t pos = 0;
    // The furthest position written so far, which is what a size query is answered with.
    int64_t size = 0;
};

namespace {

// Drops the bytes and only moves the counters. After 100 bytes, a seek back to 4 and a write of 8,
// pos is 12 and size is still 100.
int NullWrite(void* opaque, uint8_t*, int size)
{
    auto* s = static_cast<PipelineNullSink*>(opaque);
    s->pos += size;
    s->size = std::max(s->size, s->pos);
    return size;
}

// AVSEEK_FORCE is a hint that may be or-ed into whence, so it is masked off before the cases are
// compared.
int64_t NullSeek(void* opaque, int64_t offset, int whence)
{
    auto* s = static_cast<PipelineNullSink*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    // A question about the size, not a move: pos must stay as it is.
    case AVSEEK_SIZE:
        return s->size;
    case SEEK_SET:
        s->pos = offset;
        break;
    case SEEK_CUR:
        s->pos += offset;
        break;
    case SEEK_END:
        s->pos = s->size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    return s->pos;
}

// Joins FFmpeg's text for the code with the last error it logged, which often says much more. Open
// and the encoder setup discard the older logged message just before they start, so that it is not
// blamed for the new failure.
QString Why(int ret)
{
    const QString logged = av::TakeLastLogError();
    return logged.isEmpty() ? av::ErrorText(ret) : av::ErrorText(ret) + QStringLiteral(" (") + logged + ')';
}

// The encoder's stream-level side data (buffer sizes and rates) goes to the
// stream, as the command line does; the mpeg muxer sizes its buffers by it.
bool CopySideData(const AVCodecContext* enc, AVStream* st)
{
    // The bytes are copied because the stream and the encoder each free their own side data.
    for (int i = 0; i < enc->nb_coded_side_data; ++i) {
        const AVPacketSideData& sd = enc->coded_side_data[i];
        uint8_t* dst = av::NewSideData(st, sd.type, sd.size);
        if (!dst)
            return false;
        memcpy(dst, sd.data, sd.size);
    }
    return true;
}

}  // namespace

PipelineOutput::PipelineOutput() : pkt_(av::MakePacket()), audioPkt_(av::MakePacket()) {}

PipelineOutput::~PipelineOutput() = default;

MediaError PipelineOutput::Failure(const QString& what, const QString& why, int64_t frame) const
{
    return MediaError{what + QStringLiteral(": ") + why, fileName_, frame, why};
}

MediaError PipelineOutput::OutOfMemory() const
{
    return Failure(QStringLiteral("Cannot set up the output %1").arg(fileName_), av::ErrorText(AVERROR(ENOMEM)));
}

MediaError PipelineOutput::Open(const OptionPlan& plan, const QString& fileName, PipelineInput& input,
                                FilterChain* video, FilterChain* audio, bool dryRun)
{
    fileName_ = fileName;
    dryRun_ = dryRun;
    av::TakeLastLogError();
    // The constructor allocates both packets but cannot return an error, so a failed allocation
    // shows up here.
    if (!pkt_ || !audioPkt_)
        return OutOfMemory();
    const QByteArray name = fileName.toUtf8();
    int ret = av::MakeOutput(plan.muxer, name.constData(), &oc_);
    if (ret < 0)
        return Failure(QStringLiteral("Cannot set up the output %1").arg(fileName), Why(ret));
    if (plan.packetSize > 0)
        oc_->packet_size = plan.packetSize;
    // The command line's -muxdelay default: 0.7 s.
    oc_->max_delay = int(plan.maxDelayUs >= 0 ? plan.maxDelayUs : 700000);

    MediaError e;
    // The picture stream is added before the sound stream, so it gets the lower index. Both must
    // exist before the header is written.
    if (plan.video == StreamMode::Encode)
        e = OpenVideoEncoder(plan, video);
    else if (plan.video == StreamMode::Copy)
        e = AddCopyStream(input.VideoStream(), true);
    if (e.IsError())
        return e;
    if (plan.audio == StreamMode::Encode)
        e = OpenAudioEncoder(plan, audio);
    else if (plan.audio == StreamMode::Copy)
        e = AddCopyStream(input.AudioStream(), false);
    if (e.IsError())
        return e;

    if (dryRun) {
        // The null sink and its context are ours, not a file to close.
        nullSink_ = std::make_unique<PipelineNullSink>();
        nullIo_ = av::MakeIoContext(32768, true, nullSink_.get(), nullptr, NullWrite, NullSeek);
        if (!nullIo_)
            return OutOfMemory();
        oc_->pb = nullIo_.get();
        oc_->flags |= AVFMT_FLAG_CUSTOM_IO;
    } else if (!(oc_->oformat->flags & AVFMT_NOFILE)) {
        // Formats with AVFMT_NOFILE do their own I/O and leave pb null, which is why later code
        // tests pb before reading its error.
        ret = av::OpenWrite(name.constData(), &oc_->pb);
        if (ret < 0)
            return Failure(QStringLiteral("Cannot write %1").arg(fileName), av::ErrorText(ret));
    }
    av::Dictionary opts;
    for (const auto& [k, v] : plan.muxerOptions) {
        if (opts.Set(k.c_str(), v.c_str()) < 0)
            return OutOfMemory();
    }
    // The muxer may replace the time bases of the streams here. Packets are therefore rescaled to
    // st->time_base as it stands when they are written, not to the value set during setup.
    ret = avformat_write_header(oc_.get(), opts.Address());
    if (ret < 0)
        return Failure(QStringLiteral("The %1 container refuses these settings").arg(QLatin1String(plan.muxer->name)),
                       Why(ret));
    // From here on a trailer is due; Finish relies on this flag.
    headerWritten_ = true;
    return {};
}

MediaError PipelineOutput::AddCopyStream(AVStream* in, bool video)
{
    AVStream* st = av::NewStream(oc_.get());
    if (!st || av::CopyParameters(st->codecpar, in->codecpar) < 0)
        return OutOfMemory();
    // A tag from the input's container may mean nothing in this one; zero lets the muxer choose
    // its own.
    st->codecpar->codec_tag = 0;
    st->time_base = in->time_base;
    if (video) {
        // The muxer refuses a stream whose two pixel aspects differ (an H.263
        // picture always says 12:11 while its file says 1:1): like the command
        // line, the container's wins and both say it.
        const AVRational sar = in->sample_aspect_ratio.num > 0 ? in->sample_aspect_ratio
                                                               : in->codecpar->sample_aspect_ratio;
        st->sample_aspect_ratio = sar;
        st->codecpar->sample_aspect_ratio = sar;
        st->avg_frame_rate = in->avg_frame_rate;
        videoSt_ = st;
        // Kept apart because writing the header may change the time base of the new stream, while
        // copied packets still arrive in the input's.
        copyVideoTb_ = in->time_base;
    } else {
        audioSt_ = st;
        copyAudioTb_ = in->time_base;
    }
    return {};
}

// Size, pixel format and pixel aspect come from the chain's sink, so the chain must already be
// open. The encoder moves into videoEnc_ only at the very end, so a non-null videoEnc_ is one that
// opened.
MediaError PipelineOutput::OpenVideoEncoder(const OptionPlan& plan, FilterChain* chain)
{
    const AVCodec* codec = plan.videoEncoder;
    av::CodecPtr enc = av::MakeCodec(codec);
    if (!enc)
        return OutOfMemory();
    AVFilterContext* sink = chain->Sink();
    enc->width = av_buffersink_get_w(sink);
    enc->height = av_buffersink_get_h(sink);
    enc->pix_fmt = AVPixelFormat(av_buffersink_get_format(sink));
    AVRational sar = av_buffersink_get_sample_aspect_ratio(sink);
    // Turns the wanted display aspect into a pixel aspect. For 16:9 at 720x576: 1.7778 * 576 / 720
    // = 1.4222, which becomes 64/45.
    if (plan.aspect > 0 && enc->width > 0 && enc->height > 0)
        sar = av_d2q(plan.aspect * enc->height / enc->width, 255);
    // A sink that does not know the aspect reports a zero numerator; square pixels are assumed
    // then.
    if (sar.num <= 0 || sar.den <= 0)
        sar = {1, 1};
    enc->sample_aspect_ratio = sar;
    enc->framerate = plan.frameRate;
    // One tick per picture: 25/1 fps gives a time base of 1/25.
    enc->time_base = av_inv_q(plan.frameRate);
    // Here and below, a value that is not positive leaves the encoder's own default in place.
    if (plan.videoBitrate > 0)
        enc->bit_rate = plan.videoBitrate;
    if (plan.maxRate > 0)
        enc->rc_max_rate = plan.maxRate;
    if (plan.minRate > 0)
        enc->rc_min_rate = plan.minRate;
    if (plan.bufSize > 0)
        enc->rc_buffer_size = int(plan.bufSize);
    if (plan.gop > 0)
        enc->gop_size = plan.gop;
    if (plan.codecTag)
        enc->codec_tag = plan.codecTag;
    // Such containers store the codec headers once, in the stream's parameters. The flag has to be
    // set before avcodec_open2, which produces those headers.
    if (oc_->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Zero lets libavcodec choose the number of threads.
    enc->thread_count = 0;
    av::Dictionary opts;
    for (const auto& [k, v] : plan.videoCodecOptions) {
        if (opts.Set(k.c_str(), v.c_str()) < 0)
            return OutOfMemory();
    }
    av::TakeLastLogError();
    int ret = avcodec_open2(enc.get(), codec, opts.Address());
    if (ret < 0)
        return Failure(QStringLiteral("The %1 encoder refuses %2x%3 at %4/%5 fps")
                           .arg(QLatin1String(codec->name))
                           .arg(enc->width)
                           .arg(enc->height)
                           .arg(plan.frameRate.num)
                           .arg(plan.frameRate.den),
                       Why(ret));
    videoSt_ = av::NewStream(oc_.get());
    // Done after opening, because only then does the encoder hold its final parameters and
    // extradata.
    if (!videoSt_ || av::ParametersFromCodec(videoSt_->codecpar, enc.get()) < 0 || !CopySideData(enc.get(), videoSt_))
        return OutOfMemory();
    videoSt_->time_base = enc->time_base;
    videoSt_->sample_aspect_ratio = sar;
    videoSt_->avg_frame_rate = plan.frameRate;
    videoSt_->r_frame_rate = plan.frameRate;
    videoEnc_ = std::move(enc);
    return {};
}

MediaError PipelineOutput::OpenAudioEncoder(const OptionPlan& plan, FilterChain* chain)
{
    const AVCodec* codec = plan.audioEncoder;
    av::CodecPtr enc = av::MakeCodec(codec);
    if (!enc)
        return OutOfMemory();
    AVFilterContext* sink = chain->Sink();
    enc->sample_rate = av_buffersink_get_sample_rate(sink);
    enc->sample_fmt = AVSampleFormat(av_buffersink_get_format(sink));
    if (!av::AllocationAllowed() || av_buffersink_get_ch_layout(sink, &enc->ch_layout) < 0)
        return OutOfMemory();
    if (plan.audioBitrate > 0)
        enc->bit_rate = plan.audioBitrate;
    // One tick is one sample, so SendAudio can advance its timestamps by sample counts.
    enc->time_base = {1, enc->sample_rate};
    if (oc_->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    enc->thread_count = 0;
    av::TakeLastLogError();
    const int ret = avcodec_open2(enc.get(), codec, nullptr);
    if (ret < 0)
        return Failure(QStringLiteral("The %1 encoder refuses %2 Hz, %3 channels, %4 bit/s")
                           .arg(QLatin1String(codec->name))
                           .arg(enc->sample_rate)
                           .arg(enc->ch_layout.nb_channels)
                           .arg(enc->bit_rate),
                       Why(ret));
    audioSt_ = av::NewStream(oc_.get());
    if (!audioSt_ || av::ParametersFromCodec(audioSt_->codecpar, enc.get()) < 0 || !CopySideData(enc.get(), audioSt_))
        return OutOfMemory();
    audioSt_->time_base = enc->time_base;
    // An encoder with a fixed frame size needs the FIFO to cut sound into equal pieces. Without
    // one (frame_size 0, as with PCM) fifo_ stays null and SendAudio passes frames straight on.
    if (enc->frame_size > 0 && !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) {
        // Room for four encoder frames to begin with, for example 4096 samples at a frame size of
        // 1024; the FIFO grows when a write needs more.
        fifo_ = av::MakeFifo(enc->sample_fmt, enc->ch_layout.nb_channels, enc->frame_size * 4);
        audioChunk_ = av::MakeFrame();
        if (!fifo_ || !audioChunk_)
            return OutOfMemory();
    }
    audioEnc_ = std::move(enc);
    return {};
}

void PipelineOutput::RaisePosition(int64_t us)
{
    int64_t seen = positionUs_.load();
    // Both writing threads report positions, and only a larger one may win. When the exchange
    // fails, seen is reloaded with the current value and compared again, so the position never
    // goes back.
    while (us > seen && !positionUs_.compare_exchange_weak(seen, us)) {
    }
}

MediaError PipelineOutput::WriteError(int ret) const
{
    return Failure(QStringLiteral("Cannot write %1").arg(fileName_), Why(ret));
}

MediaError PipelineOutput::Write(AVPacket* pkt)
{
    std::lock_guard lock(muxMutex_);
    // Takes over the packet's reference, even on failure, and leaves pkt blank, so the callers can
    // use the same packet again.
    const int ret = av_interleaved_write_frame(oc_.get(), pkt);
    // Output is buffered, so a failed disk write may show up in pb->error although the call itself
    // succeeded.
    if (ret < 0 || (oc_->pb && oc_->pb->error < 0))
        return WriteError(ret < 0 ? ret : oc_->pb->error);
    ++packets_;
    return {};
}

// Takes packets until the encoder wants more input (EAGAIN) or is fully drained (EOF); both count
// as success. The picture and sound sides pass different packets because they run at the same
// time.
MediaError PipelineOutput::Drain(AVCodecContext* enc, AVStream* st, AVPacket* pkt)
{
    for (;;) {
        int ret = avcodec_receive_packet(enc, pkt);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return {};
        if (ret < 0)
            return Failure(QStringLiteral("Encoding failed (%1)").arg(QLatin1String(enc->codec->name)), Why(ret));
        pkt->stream_index = st->index;
        // With an encoder at 1/25 and a stream at 1/12800, pts 3 becomes 1536.
        av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
        if (pkt->pts != AV_NOPTS_VALUE) {
            // The end of the packet counts as the time reached, not its start.
            const int64_t us = av_rescale_q(pkt->pts + pkt->duration, st->time_base, AV_TIME_BASE_Q);
            RaisePosition(us);
        }
        if (MediaError e = Write(pkt); e.IsError())
            return e;
    }
}

MediaError PipelineOutput::SendVideo(AVFrame* frame, AVRational timeBase)
{
    if (frame) {
        if (frame->pts != AV_NOPTS_VALUE)
            frame->pts = av_rescale_q(frame->pts, timeBase, videoEnc_->time_base);
        // The type left by the decoder would force the encoder to make the same kind of picture;
        // clearing it leaves the choice to the encoder.
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        ++videoFrames_;
    }
    // An error now belongs to the picture just sent (the last one, when draining).
    const int64_t number = videoFrames_ - 1;
    const int ret = avcodec_send_frame(videoEnc_.get(), frame);
    // EOF means the encoder was already told to drain, which is no failure.
    if (ret < 0 && ret != AVERROR_EOF)
        return Failure(QStringLiteral("Encoding failed at frame %1 (%2)")
                           .arg(videoFrames_)
                           .arg(QLatin1String(videoEnc_->codec->name)),
                       Why(ret), number);
    MediaError e = Drain(videoEnc_.get(), videoSt_, pkt_.get());
    if (e.IsError())
        e.frame = number;
    return e;
}

MediaError PipelineOutput::EncodeAudio(AVFrame* frame)
{
    const int ret = avcodec_send_frame(audioEnc_.get(), frame);
    if (ret < 0 && ret != AVERROR_EOF)
        return Failure(QStringLiteral("Encoding failed (%1)").arg(QLatin1String(audioEnc_->codec->name)), Why(ret));
    return Drain(audioEnc_.get(), audioSt_, audioPkt_.get());
}

MediaError PipelineOutput::SendAudio(AVFrame* frame, AVRational timeBase)
{
    AVCodecContext* enc = audioEnc_.get();
    const AVRational tb = enc->time_base;
    if (frame && frame->pts != AV_NOPTS_VALUE)
        frame->pts = av_rescale_q(frame->pts, timeBase, tb);
    if (!fifo_) {
        if (!frame)
            audioDrained_ = true;
        // Without a frame this drains the encoder directly, as there are no leftover samples to
        // send first.
        return EncodeAudio(frame);
    }
    // Encoders with a fixed frame size get exactly that many samples per
    // frame; the last short frame is the only one allowed.
    if (frame) {
        // Only the first frame's time is taken; from then on the time is counted from the samples
        // sent.
        if (audioNextPts_ == AV_NOPTS_VALUE)
            audioNextPts_ = frame->pts != AV_NOPTS_VALUE ? frame->pts : 0;
        if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(frame->extended_data), frame->nb_samples) <
            frame->nb_samples)
            return Failure(QStringLiteral("Out of memory while encoding sound"), av::ErrorText(AVERROR(ENOMEM)));
    }
    const int size = enc->frame_size;
    // With a size of 1024 and input frames of 1500 samples, the first call sends 1024 and keeps
    // 476, the second sends 1024 and keeps 952, and draining sends those 952 as the short last
    // frame.
    while (av_audio_fifo_size(fifo_.get()) >= size || (!frame && av_audio_fifo_size(fifo_.get()) > 0)) {
        const int n = std::min(size, av_audio_fifo_size(fifo_.get()));
        AVFrame* chunk = audioChunk_.get();
        // The encoder may still hold the previous buffer, so each chunk gets a new one.
        av_frame_unref(chunk);
        chunk->nb_samples = n;
        chunk->format = enc->sample_fmt;
        chunk->sample_rate = enc->sample_rate;
        if (av_channel_layout_copy(&chunk->ch_layout, &enc->ch_layout) < 0 || av_frame_get_buffer(chunk, 0) < 0 ||
            av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(chunk->data), n) < n)
            return Failure(QStringLiteral("Out of memory while encoding sound"), av::ErrorText(AVERROR(ENOMEM)));
        chunk->pts = audioNextPts_;
        audioNextPts_ += n;
        if (MediaError e = EncodeAudio(chunk); e.IsError())
            return e;
    }
    if (frame)
        return {};
    // Set before the call, so Finish does not drain the encoder a second time even if this fails.
    audioDrained_ = true;
    return EncodeAudio(nullptr);
}

MediaError PipelineOutput::WriteCopy(AVPacket* pkt, bool video)
{
    AVStream* st = video ? videoSt_ : audioSt_;
    const AVRational inTb = video ? copyVideoTb_ : copyAudioTb_;
    pkt->stream_index = st->index;
    av_packet_rescale_ts(pkt, inTb, st->time_base);
    // Keep decoding times rising, as the command line does for copied streams.
    int64_t& last = lastDts_[video ? 0 : 1];
    if (pkt->dts != AV_NOPTS_VALUE) {
        // With last at 100, a packet with dts 98 and pts 105 gets dts 101 and keeps its pts; one
        // with both at 100 gets 101 for both, so the pts does not fall behind the raised dts.
        if (last != AV_NOPTS_VALUE && pkt->dts <= last) {
            const int64_t fixed = last + 1;
            if (pkt->pts != AV_NOPTS_VALUE && pkt->pts >= pkt->dts)
                pkt->pts = std::max(pkt->pts, fixed);
            pkt->dts = fixed;
        }
        last = pkt->dts;
    }
    const int64_t t = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (t != AV_NOPTS_VALUE) {
        const int64_t us = av_rescale_q(t + pkt->duration, st->time_base, AV_TIME_BASE_Q);
        RaisePosition(us);
    }
    return Write(pkt);
}

// The threads that send frames must be done by now, since this touches both encoders and calls the
// muxer without the lock.
MediaError PipelineOutput::Finish(bool flush)
{
    if (!oc_ || !headerWritten_)
        return {};
    MediaError e;
    if (flush) {
        if (videoEnc_)
            e = SendVideo(nullptr, videoEnc_->time_base);
        if (e.Ok() && audioEnc_ && !audioDrained_)
            e = SendAudio(nullptr, audioEnc_->time_base);
    }
    // Written even when draining failed, so the part already in the file is closed off; the
    // earlier error is the one reported.
    const int ret = av_write_trailer(oc_.get());
    headerWritten_ = false;
    if (e.Ok() && (ret < 0 || (oc_->pb && oc_->pb->error < 0)))
        e = WriteError(ret < 0 ? ret : oc_->pb->error);
    // In a dry run pb belongs to nullIo_ and must not be closed as a file.
    if (!dryRun_ && oc_->pb && !(oc_->oformat->flags & AVFMT_NOFILE)) {
        // Closing flushes the last buffered bytes, so a full disk may be noticed only here.
        const int closed = avio_closep(&oc_->pb);
        if (e.Ok() && closed < 0)
            e = WriteError(closed);
    }
    return e;
}
