/*
 * Makes a clip in one pass, with pictures and a sine tone generated, encoded and muxed in time
 * order. WriteClip turns down a path that exists, then hands over to Write, which checks the
 * settings, sets up the streams and encoders in an Output, opens the file, and feeds frames
 * through Encode. The order is fixed: streams and encoders come before the header, the flush of
 * both encoders before the trailer. Helpers report failure by throwing ClipError through Fail;
 * WriteClip catches it, removes the file and returns a MediaError.
 */
#include "media/clip_writer.h"

#include "media/av_util.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <QFile>
#include <cmath>
#include <vector>

namespace {

// Fails the clip with a message that names the file.
struct ClipError {
    QString text;
    // FFmpeg's reason alone, empty when the failure has no FFmpeg code; text already has it in
    // brackets.
    QString ffmpegText;
};

[[noreturn]] void Fail(const QString& what, int err = 0)
{
    const QString why = err ? av::ErrorText(err) : QString();
    throw ClipError{err ? what + QStringLiteral(" (") + why + QLatin1Char(')') : what, why};
}

// Null means no encoder was found, and the caller must fail the clip. The fallback counts just for
// an empty name: a name that matches nothing is not replaced by the container's default.
const AVCodec* FindEncoder(const QString& name, AVCodecID fallback)
{
    if (name.isEmpty())
        return avcodec_find_encoder(fallback);
    const QByteArray n = name.toUtf8();
    if (const AVCodec* c = avcodec_find_encoder_by_name(n.constData()))
        return c;
    // A codec name ("h264") rather than an encoder name ("libx264").
    if (const AVCodecDescriptor* desc = avcodec_descriptor_get_by_name(n.constData()))
        return avcodec_find_encoder(desc->id);
    return nullptr;
}

// The default picture: colour ramps, a bar moving one step per frame, and a
// flat grey block whose level is n × 8 mod 256. The block is 16×16 so that it
// covers whole macroblocks and decodes flat even from lossy codecs.
void PaintPattern(QImage& img, int n)
{
    const int w = img.width(), h = img.height();
    // The bar starts 4 pixels further right per frame and wraps by the width: at width 160, frame
    // 45 gives 180 % 160 = 20. A bar that reaches the right edge is cut there, not continued on
    // the left.
    const int barX = w > 0 ? (n * 4) % w : 0;
    // The level repeats after 32 frames (32 × 8 = 256 gives 0 again), so the block tells a frame
    // number modulo 32: frame 40 has level 64, as frame 8 has.
    const int grey = (n * 8) & 255;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The ramp reaches 255 at the last column; std::max keeps a picture one pixel wide
            // from dividing by zero.
            int r = (x * 255) / std::max(1, w - 1);
            int g = (y * 255) / std::max(1, h - 1);
            int b = 128;
            if (x >= barX && x < barX + 8) {
                r = g = b = 255;
            }
            row[x] = qRgb(r, g, b);
        }
    }
    // Painted last, so that neither the ramps nor the bar passing through the corner changes the
    // grey level. Smaller pictures get as much of the block as fits.
    for (int y = 0; y < std::min(16, h); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < std::min(16, w); ++x)
            row[x] = qRgb(grey, grey, grey);
    }
}

AVPixelFormat PickPixelFormat(const AVCodec* codec)
{
    if (!codec->pix_fmts)
        return AV_PIX_FMT_YUV420P;
    for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
        if (*p == AV_PIX_FMT_YUV420P)
            return *p;
    // Without YUV420P in the list, takes the format that loses least from BGRA, which is how the
    // drawn picture is handed to the scaler.
    return avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, AV_PIX_FMT_BGRA, 0, nullptr);
}

AVSampleFormat PickSampleFormat(const AVCodec* codec)
{
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_S16;
    // Prefer what the tone generator converts from without loss.
    for (const AVSampleFormat* p = codec->sample_fmts; *p != AV_SAMPLE_FMT_NONE; ++p)
        if (*p == AV_SAMPLE_FMT_FLTP || *p == AV_SAMPLE_FMT_FLT)
            return *p;
    return codec->sample_fmts[0];
}

// Gives the supported rate nearest to the wanted one, the earlier in the list on a tie; the list
// ends with 0. With 48000, 24000 and 16000 on offer, 44100 becomes 48000. So the rate may differ
// from the spec's, and sample counts must be worked out from the opened encoder's sample_rate.
int PickSampleRate(const AVCodec* codec, int wanted)
{
    if (!codec->supported_samplerates)
        return wanted;
    int best = codec->supported_samplerates[0];
    for (const int* p = codec->supported_samplerates; *p; ++p)
        if (std::abs(*p - wanted) < std::abs(best - wanted))
            best = *p;
    return best;
}

struct Output {
    av::OutputPtr fmt;
    // Both streams belong to fmt and are not freed here. A null stream, and with it a null
    // encoder, means the clip goes without that kind.
    AVStream* vst = nullptr;
    AVStream* ast = nullptr;
    av::CodecPtr venc;
    av::CodecPtr aenc;
    av::SwsPtr sws;
    av::SwrPtr swr;
    // Made with the struct, where a failure can not be reported; Write checks it before the first
    // Encode.
    av::PacketPtr pkt = av::MakePacket();
};

// File names that promise sound only, though their muxer (asf, ipod,
// matroska, ogg) could carry video.
bool AudioOnlyName(const QString& path)
{
    static const char* const suffixes[] = {".wma", ".m4a", ".mka", ".oga", ".opus"};
    for (const char* s : suffixes)
        if (path.endsWith(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    return false;
}

// Returns with vst and venc still null when the container or the file name means sound only and no
// video codec was asked for. The bit rate is 3 bits per pixel with a floor of 400000: 160×120 at
// 25 fps gives 1440000.
void AddVideo(Output& o, const ClipSpec& spec, const QString& path)
{
    AVCodecID def = o.fmt->oformat->video_codec;
    if (spec.videoCodec.isEmpty() && (def == AV_CODEC_ID_NONE || def == AV_CODEC_ID_PNG || AudioOnlyName(path)))
        return;  // an audio container (mp3 lists PNG only for cover art)
    const AVCodec* codec = FindEncoder(spec.videoCodec, def);
    if (!codec)
        Fail(QStringLiteral("No video encoder \"%1\"").arg(spec.videoCodec.isEmpty() ? QString::fromUtf8(avcodec_get_name(def)) : spec.videoCodec));
    o.vst = av::NewStream(o.fmt.get());
    o.venc = av::MakeCodec(codec);
    if (!o.vst || !o.venc)
        Fail(QStringLiteral("Out of memory"));
    AVCodecContext* c = o.venc.get();
    c->width = spec.width;
    c->height = spec.height;
    // One tick is one frame, so a picture's pts is simply its frame number.
    c->time_base = AVRational{spec.frameRateDen, spec.frameRateNum};
    c->framerate = AVRational{spec.frameRateNum, spec.frameRateDen};
    c->pix_fmt = PickPixelFormat(codec);
    c->gop_size = 12;
    c->sample_aspect_ratio = AVRational{1, 1};
    // Generous rate: test pictures should come back close to what was drawn.
    c->bit_rate = std::max<int64_t>(400000, int64_t(spec.width) * spec.height * 3 * spec.frameRateNum /
                                                std::max(1, spec.frameRateDen));
    // With B-frames, packets come out later than their pictures and in another order than shown,
    // so some are still inside the encoder when the last picture has been sent.
    if (codec->id == AV_CODEC_ID_MPEG2VIDEO || codec->id == AV_CODEC_ID_MPEG1VIDEO)
        c->max_b_frames = 2;
    // Such containers keep the codec headers once, in the stream parameters, not in the packets.
    // The flag has to be set before the encoder is opened.
    if (o.fmt->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Small clips: keep the encoder's threads few.
    c->thread_count = 2;
    int err = avcodec_open2(c, codec, nullptr);
    if (err < 0)
        Fail(QStringLiteral("Can not open video encoder %1").arg(QString::fromUtf8(codec->name)), err);
    // Must follow avcodec_open2, which fills in the codec headers that are copied here.
    err = av::ParametersFromCodec(o.vst->codecpar, c);
    if (err < 0)
        Fail(QStringLiteral("Can not set video parameters"), err);
    // A wish only: avformat_write_header may choose another time base, which is why Encode
    // rescales to the stream's.
    o.vst->time_base = c->time_base;
    o.vst->avg_frame_rate = c->framerate;
    o.sws.reset(sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGRA, spec.width, spec.height, c->pix_fmt,
                               SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!o.sws)
        Fail(QStringLiteral("Can not convert pictures for the video encoder"));
}

void AddAudio(Output& o, const ClipSpec& spec)
{
    AVCodecID def = o.fmt->oformat->audio_codec;
    if (spec.audioCodec.isEmpty() && def == AV_CODEC_ID_NONE)
        return;
    const AVCodec* codec = FindEncoder(spec.audioCodec, def);
    if (!codec)
        Fail(QStringLiteral("No audio encoder \"%1\"").arg(spec.audioCodec.isEmpty() ? QString::fromUtf8(avcodec_get_name(def)) : spec.audioCodec));
    o.ast = av::NewStream(o.fmt.get());
    o.aenc = av::MakeCodec(codec);
    if (!o.ast || !o.aenc)
        Fail(QStringLiteral("Out of memory"));
    AVCodecContext* c = o.aenc.get();
    c->sample_fmt = PickSampleFormat(codec);
    c->sample_rate = PickSampleRate(codec, spec.sampleRate);
    av_channel_layout_default(&c->ch_layout, spec.channels);
    // One tick is one sample, so pts values and initial_padding can be added without conversion.
    c->time_base = AVRational{1, c->sample_rate};
    c->bit_rate = 128000;
    if (o.fmt->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int err = avcodec_open2(c, codec, nullptr);
    if (err < 0)
        Fail(QStringLiteral("Can not open audio encoder %1").arg(QString::fromUtf8(codec->name)), err);
    err = av::ParametersFromCodec(o.ast->codecpar, c);
    if (err < 0)
        Fail(QStringLiteral("Can not set audio parameters"), err);
    o.ast->time_base = c->time_base;
    // Layout and rate are the same on both sides; just the sample format changes, from interleaved
    // float to what the encoder takes.
    o.swr = av::MakeResampler(c->ch_layout, c->sample_fmt, c->sample_rate, c->ch_layout, AV_SAMPLE_FMT_FLT,
                              c->sample_rate, &err);
    if (!o.swr)
        Fail(QStringLiteral("Can not convert samples for the audio encoder"), err);
}

// Sends one frame (or the flush) and writes every packet that comes out.
void Encode(Output& o, AVCodecContext* enc, AVStream* st, AVFrame* frame)
{
    // A null frame starts the flush. Since the loop below takes out all packets that are ready,
    // the encoder has room for the next frame.
    int err = avcodec_send_frame(enc, frame);
    if (err < 0)
        Fail(QStringLiteral("Encoding failed"), err);
    for (;;) {
        err = avcodec_receive_packet(enc, o.pkt.get());
        // EAGAIN means the encoder wants another frame first, EOF that a flush is complete; both
        // end the call normally.
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
            return;
        if (err < 0)
            Fail(QStringLiteral("Encoding failed"), err);
        if (enc->codec_type == AVMEDIA_TYPE_AUDIO && enc->initial_padding > 0 &&
            !(o.fmt->oformat->flags & AVFMT_TS_NEGATIVE)) {
            // The encoder's priming samples come out before time 0; a muxer
            // that cannot store that would shift every stream (in AVI by a
            // whole video frame). Test clips rather start the tone with them.
            if (o.pkt->pts != AV_NOPTS_VALUE)
                o.pkt->pts += enc->initial_padding;
            // Moves by the same amount as pts, to keep the two in step. With a padding of 1024, a
            // first packet at -1024 moves to 0. This has to come before the rescaling, as the
            // padding is counted in samples.
            if (o.pkt->dts != AV_NOPTS_VALUE)
                o.pkt->dts += enc->initial_padding;
        }
        av_packet_rescale_ts(o.pkt.get(), enc->time_base, st->time_base);
        o.pkt->stream_index = st->index;
        // Takes over the packet's data and leaves the packet blank, so the same one can be filled
        // again.
        err = av_interleaved_write_frame(o.fmt.get(), o.pkt.get());
        if (err < 0)
            Fail(QStringLiteral("Can not write to the file"), err);
    }
}

void Write(const QString& path, const ClipSpec& spec, const ClipPainter& painter)
{
    // Later steps divide by the frame rate and the sample rate and size buffers from the other
    // values, so zero and negative settings must stop here.
    if (spec.width <= 0 || spec.height <= 0 || spec.frameRateNum <= 0 || spec.frameRateDen <= 0 ||
        spec.frames <= 0 || spec.firstFrame < 0 || spec.sampleRate <= 0 || spec.channels <= 0)
        Fail(QStringLiteral("Invalid clip settings"));
    if (!spec.video && !spec.audio)
        Fail(QStringLiteral("A clip needs video or audio"));

    Output o;
    const QByteArray file = QFile::encodeName(path);
    const QByteArray format = spec.format.toUtf8();
    const AVOutputFormat* muxer = format.isEmpty() ? nullptr : av_guess_format(format.constData(), nullptr, nullptr);
    if (!format.isEmpty() && !muxer)
        Fail(QStringLiteral("Unknown container"));
    int err = av::MakeOutput(muxer, file.constData(), &o.fmt);
    if (err < 0)
        Fail(err == AVERROR(ENOMEM) ? QStringLiteral("Out of memory") : QStringLiteral("Unknown container"), err);
    if (spec.video)
        AddVideo(o, spec, path);
    if (spec.audio)
        AddAudio(o, spec);
    if (!o.vst && !o.ast)
        Fail(QStringLiteral("The container takes none of the asked streams"));

    // No file is created before this point, so a wrong codec or container fails without touching
    // the disk.
    if (!(o.fmt->oformat->flags & AVFMT_NOFILE)) {
        err = av::OpenWrite(file.constData(), &o.fmt->pb);
        if (err < 0)
            Fail(QStringLiteral("Can not create the file"), err);
    }
    err = avformat_write_header(o.fmt.get(), nullptr);
    if (err < 0)
        Fail(QStringLiteral("Can not write the header"), err);

    // Video frame n lasts from n·den/num seconds; the tone runs as long.
    const int64_t totalSamples =
        o.aenc ? av_rescale(spec.frames, int64_t(o.aenc->sample_rate) * spec.frameRateDen, spec.frameRateNum) : 0;
    av::FramePtr vframe = av::MakeFrame();
    av::FramePtr aframe = av::MakeFrame();
    if (!vframe || !aframe || !o.pkt)
        Fail(QStringLiteral("Out of memory"));
    QImage picture(spec.width, spec.height, QImage::Format_RGB32);
    // A missing stream starts at its end. The loop then never picks it, and the comparison of
    // times is not reached with a null encoder.
    int nextVideo = o.venc ? 0 : spec.frames;
    int64_t nextSample = o.aenc ? 0 : totalSamples;
    const int64_t firstSample =
        o.aenc ? av_rescale(spec.firstFrame, int64_t(o.aenc->sample_rate) * spec.frameRateDen, spec.frameRateNum) : 0;
    int frameSamples = 1024;
    // Encoders with a fixed frame size need exactly that many samples in all but the last frame;
    // the others get 1024.
    if (o.aenc && o.aenc->frame_size > 0 && !(o.aenc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
        frameSamples = o.aenc->frame_size;
    std::vector<float> tone;
    const double step = 2.0 * M_PI * spec.toneHz / (o.aenc ? o.aenc->sample_rate : 1);

    while (nextVideo < spec.frames || nextSample < totalSamples) {
        // Sends whichever stream is behind, video on a tie. At 25 fps and 44100 Hz with 1024
        // samples a frame: picture 0, samples from 0, samples from 1024 (23 ms, before picture 1
        // at 40 ms), then picture 1, as sample 2048 lies at 46 ms.
        bool videoFirst = nextVideo < spec.frames &&
                          (nextSample >= totalSamples ||
                           av_compare_ts(nextVideo, o.venc->time_base, nextSample, o.aenc->time_base) <= 0);
        if (videoFirst) {
            picture.fill(Qt::black);
            if (painter)
                painter(picture, spec.firstFrame + nextVideo);
            else
                PaintPattern(picture, spec.firstFrame + nextVideo);
            // The painter gets the image by reference and may have put another in its place; the
            // scaler reads exactly this format and size.
            if (picture.format() != QImage::Format_RGB32 || picture.width() != spec.width ||
                picture.height() != spec.height)
                picture = picture.convertToFormat(QImage::Format_RGB32).scaled(spec.width, spec.height);
            // The encoder may still hold the previous buffer, so each picture gets a new one. The
            // unref also clears the fields, which are needed again before av_frame_get_buffer.
            av_frame_unref(vframe.get());
            vframe->format = o.venc->pix_fmt;
            vframe->width = spec.width;
            vframe->height = spec.height;
            if ((err = av_frame_get_buffer(vframe.get(), 0)) < 0)
                Fail(QStringLiteral("Out of memory"), err);
            const uint8_t* src[1] = {picture.constBits()};
            const int srcStride[1] = {int(picture.bytesPerLine())};
            sws_scale(o.sws.get(), src, srcStride, 0, spec.height, vframe->data, vframe->linesize);
            vframe->pts = spec.firstFrame + nextVideo++;
            Encode(o, o.venc.get(), o.vst, vframe.get());
        } else {
            // The last frame takes what is left: 44100 samples in frames of 1024 are 43 full ones
            // and one of 68.
            const int n = int(std::min<int64_t>(frameSamples, totalSamples - nextSample));
            const int ch = o.aenc->ch_layout.nb_channels;
            tone.resize(size_t(n) * ch);
            for (int i = 0; i < n; ++i) {
                // The phase comes from the sample's number counted from clip frame 0, so a piece
                // with a later firstFrame carries on the wave where the one before stopped.
                const float v = float(0.5 * std::sin(step * double(firstSample + nextSample + i)));
                for (int k = 0; k < ch; ++k)
                    tone[size_t(i) * ch + k] = v;
            }
            av_frame_unref(aframe.get());
            aframe->format = o.aenc->sample_fmt;
            aframe->sample_rate = o.aenc->sample_rate;
            aframe->nb_samples = n;
            av_channel_layout_copy(&aframe->ch_layout, &o.aenc->ch_layout);
            if ((err = av_frame_get_buffer(aframe.get(), 0)) < 0)
                Fail(QStringLiteral("Out of memory"), err);
            const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(tone.data())};
            if ((err = swr_convert(o.swr.get(), aframe->data, n, in, n)) < 0)
                Fail(QStringLiteral("Can not convert samples"), err);
            aframe->pts = firstSample + nextSample;
            nextSample += n;
            Encode(o, o.aenc.get(), o.ast, aframe.get());
        }
    }
    // Gets out the packets the encoders still hold; they must be written before the trailer.
    if (o.venc)
        Encode(o, o.venc.get(), o.vst, nullptr);
    if (o.aenc)
        Encode(o, o.aenc.get(), o.ast, nullptr);
    err = av_write_trailer(o.fmt.get());
    if (err < 0)
        Fail(QStringLiteral("Can not finish the file"), err);
    if (o.fmt->pb) {
        // Closed here and not left to the owner, because the last buffered bytes are written now
        // and an error would otherwise be lost. It also sets pb to null, so the owner does not
        // close it again.
        err = avio_closep(&o.fmt->pb);
        if (err < 0)
            Fail(QStringLiteral("Can not finish the file"), err);
    }
}

}  // namespace

MediaError WriteClip(const QString& path, const ClipSpec& spec, const ClipPainter& painter)
{
    av::RouteLogToProject();
    // Never replace a file that is there: a clip is always a new file.
    if (QFile::exists(path))
        return MediaError{QStringLiteral("The file already exists: ") + path, path, -1, {}};
    try {
        Write(path, spec, painter);
        return {};
    } catch (const ClipError& e) {
        // Write's objects are already destroyed when this runs, so the file is closed and can be
        // removed.
        QFile::remove(path);  // a half-written clip would mislead whoever opens it
        return MediaError{e.text + QStringLiteral(": ") + path, path, -1, e.ffmpegText};
    }
}
