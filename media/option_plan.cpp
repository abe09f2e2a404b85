/*
 * Turns the output and input options and a description of the source into one OptionPlan:
 * container, encoders, rates, formats and filter chain texts. BuildOptionPlan() drives it: target
 * and norm come first, then the container and the cut, and then for each wanted stream the encoder
 * and its settings. The order matters, because choosing an encoder needs the muxer, and the filter
 * chains need the norm and the cut already in the plan. The first error ends the planning, and the
 * caller's plan is written only on success.
 */
#include "media/option_plan.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

#include <QFileInfo>
#include <cmath>

namespace {

// TargetSpecOf() picks a row by position, so targets 1, 2 and 3 are vcd, svcd and dvd, and
// reordering the rows would change what the option means.
const TargetSpec kTargets[] = {
    {"vcd", "mpeg1video", "mp2", 352, 288, 352, 240, false, 1150000, 1150000, 1150000, 327680, false, 224000,
     44100, 2, 2324, 1411200, 440000},
    {"svcd", "mpeg2video", "mp2", 480, 576, 480, 480, true, 2040000, 2516000, 0, 1835008, true, 224000, 44100,
     0, 2324, 0, -1},
    {"dvd", "mpeg2video", "ac3", 720, 576, 720, 480, true, 6000000, 9000000, 0, 1835008, false, 448000, 48000,
     0, 2048, 10080000, -1},
};

MediaError PlanError(const OutputOptions& out, const QString& text)
{
    MediaError e;
    e.message = text;
    e.path = out.fileName;
    return e;
}

QString Name(const AVCodec* c)
{
    return QString::fromLatin1(c->name);
}

// The tolerance accepts rounded rates but keeps neighbours apart: 23.98 matches 24000/1001 (about
// 23.976), while 24 does not.
bool Near(double a, double b)
{
    return std::fabs(a - b) < 0.01;
}

// Encoder names the option texts may use that this FFmpeg no longer has.
QString ReplacementEncoder(const QString& name)
{
    // Used for the lookup only; error messages keep the name the user gave.
    if (name == QLatin1String("libfaac") || name == QLatin1String("libvo_aacenc") ||
        name == QLatin1String("libfdk_aac"))
        return QStringLiteral("aac");
    return name;
}

// The container's own default codec, or the first of the fallbacks the
// container accepts when this FFmpeg has no encoder for the default (3gp's
// AMR, for instance).
const AVCodec* DefaultEncoder(const AVOutputFormat* muxer, const QString& fileName, AVMediaType type)
{
    const QByteArray file = fileName.toUtf8();
    // The file name is passed along because for image outputs FFmpeg derives the codec from its
    // extension.
    const AVCodecID id = av_guess_codec(muxer, nullptr, file.constData(), nullptr, type);
    if (id == AV_CODEC_ID_NONE)
        return nullptr;
    // Audio-only containers (mp3, flac) name a picture codec for cover art, not a video stream.
    if (type == AVMEDIA_TYPE_VIDEO && id == AV_CODEC_ID_PNG)
        return nullptr;
    if (const AVCodec* c = avcodec_find_encoder(id))
        return c;
    static const AVCodecID videoFallbacks[] = {AV_CODEC_ID_H264, AV_CODEC_ID_MPEG4, AV_CODEC_ID_MPEG2VIDEO};
    static const AVCodecID audioFallbacks[] = {AV_CODEC_ID_AAC, AV_CODEC_ID_MP3, AV_CODEC_ID_MP2, AV_CODEC_ID_AC3};
    const AVCodecID* list = type == AVMEDIA_TYPE_VIDEO ? videoFallbacks : audioFallbacks;
    // The bounds 3 and 4 repeat the lengths of the two lists above and must change with them. A
    // fallback needs a definite yes from the container, then an encoder in this FFmpeg.
    for (int i = 0; i < (type == AVMEDIA_TYPE_VIDEO ? 3 : 4); ++i) {
        if (avformat_query_codec(muxer, list[i], FF_COMPLIANCE_NORMAL) == 1)
            if (const AVCodec* c = avcodec_find_encoder(list[i]))
                return c;
    }
    return nullptr;
}

// Only a definite no counts. FFmpeg answers with a negative code when a muxer can not tell, and
// the encoder is then let through.
bool ContainerRefuses(const AVOutputFormat* muxer, const AVCodec* codec)
{
    return avformat_query_codec(muxer, codec->id, FF_COMPLIANCE_NORMAL) == 0;
}

QString Seconds(int64_t us)
{
    return QString::number(double(us) / 1e6, 'f', 6);
}

// An encoder without a list takes the rate as it is. With a list of 24, 25 and 30, a rate of 26
// becomes 25.
AVRational NearestRate(const AVCodec* enc, AVRational rate)
{
    if (!enc || !enc->supported_framerates)
        return rate;
    const int idx = av_find_nearest_q_idx(rate, enc->supported_framerates);
    return enc->supported_framerates[idx];
}

bool SampleRateSupported(const AVCodec* enc, int rate)
{
    if (!enc->supported_samplerates)
        return true;
    // The list ends with a zero entry.
    for (const int* r = enc->supported_samplerates; *r; ++r)
        if (*r == rate)
            return true;
    return false;
}

int NearestSampleRate(const AVCodec* enc, int rate)
{
    if (!enc->supported_samplerates)
        return rate;
    int best = enc->supported_samplerates[0];
    // The strict comparison keeps the earlier entry on a tie. With 44100, 48000 and 32000 listed,
    // a source of 22050 gets 32000, the smallest distance.
    for (const int* r = enc->supported_samplerates; *r; ++r)
        if (std::abs(*r - rate) < std::abs(best - rate))
            best = *r;
    return best;
}

// The layout for a channel count the encoder accepts; false when it takes
// no layout of that count.
bool LayoutFor(const AVCodec* enc, int channels, av::ChannelLayout* layout)
{
    const av::ChannelLayout def = av::ChannelLayout::Default(channels);
    if (!enc->ch_layouts) {
        *layout = def;
        return true;
    }
    const AVChannelLayout* found = nullptr;
    // The list ends with an entry of zero channels. The default layout for the count wins wherever
    // it stands; failing that, the first listed layout with the same count is taken.
    for (const AVChannelLayout* l = enc->ch_layouts; l->nb_channels; ++l) {
        if (l->nb_channels != channels)
            continue;
        if (def.SameAs(*l)) {
            found = l;
            break;
        }
        if (!found)
            found = l;
    }
    if (!found)
        return false;
    layout->Assign(*found);
    return true;
}

// Works from the source's channel count towards one the encoder lists. With 1, 2 and 6 listed, a
// source of 4 gives 2; with only 6 and 8 listed, a source of 2 gives 6.
int NearestChannels(const AVCodec* enc, int channels)
{
    if (!enc->ch_layouts)
        return channels;
    int best = enc->ch_layouts[0].nb_channels;
    for (const AVChannelLayout* l = enc->ch_layouts; l->nb_channels; ++l) {
        const int n = l->nb_channels;
        // Prefer the largest count not above the source's, else the smallest above.
        const bool nBelow = n <= channels, bestBelow = best <= channels;
        if ((nBelow && (!bestBelow || n > best)) || (!nBelow && !bestBelow && n < best))
            best = n;
    }
    return best;
}

// Keeps the source's sample format if the encoder lists it, which avoids a conversion, and
// otherwise takes the encoder's first. Without a list, an unknown source format becomes planar
// float.
AVSampleFormat ChooseSampleFormat(const AVCodec* enc, AVSampleFormat src)
{
    if (!enc->sample_fmts)
        return src != AV_SAMPLE_FMT_NONE ? src : AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat* f = enc->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == src)
            return src;
    return enc->sample_fmts[0];
}

// x264 preset from a -vpre text: "libx264-default" (a preset file of old
// FFmpeg versions) means x264's own defaults.
QString X264Preset(const QString& vpre)
{
    static const char* names[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                  "medium",    "slow",      "slower",   "veryslow", "placebo"};
    // "libx264-slow" becomes "slow". "libx264-default" leaves "default", which is not a preset
    // name, so it ends at medium like empty or unknown texts; medium is x264's own default.
    QString p = vpre.trimmed().toLower();
    if (p.startsWith(QLatin1String("libx264-")))
        p = p.mid(8);
    for (const char* n : names)
        if (p == QLatin1String(n))
            return p;
    return QStringLiteral("medium");
}

}  // namespace


// Null means no target, and the planning steps test for that before using a target's values.
const TargetSpec* TargetSpecOf(int target)
{
    return target >= 1 && target <= 3 ? &kTargets[target - 1] : nullptr;
}

// Gives 1 for PAL, 2 for NTSC and 0 without a target. An explicit norm wins, then the source's
// frame rate. A source of 24 or 30 fps matches neither norm and takes the default, which is NTSC
// unless defaultNorm is 1.
int TargetNorm(const OutputOptions& out, const TargetSpec* target, AVRational sourceRate)
{
    if (!target)
        return 0;
    if (out.norm == 1 || out.norm == 2)
        return out.norm;
    if (sourceRate.num > 0 && sourceRate.den > 0) {
        const double fps = av_q2d(sourceRate);
        if (Near(fps, 25))
            return 1;
        if (Near(fps, 30000.0 / 1001) || Near(fps, 24000.0 / 1001))
            return 2;
    }
    return out.defaultNorm == 1 ? 1 : 2;
}

MediaError PlanContainer(const OutputOptions& out, const TargetSpec* target, OptionPlan* plan)
{
    const QByteArray fileName = out.fileName.toUtf8();
    QByteArray forced = out.format.trimmed().toLower().toLatin1();
    // An explicit format goes before the target's muxer, and with neither the file name's
    // extension decides.
    if (forced.isEmpty() && target)
        forced = target->muxer;
    plan->muxer = av_guess_format(forced.isEmpty() ? nullptr : forced.constData(), fileName.constData(), nullptr);
    // The first lookup weighs the extension as well as the name, so a result with another name is
    // looked up again by the requested name alone.
    if (!forced.isEmpty() && (!plan->muxer || QByteArray(plan->muxer->name) != forced)) {
        if (const AVOutputFormat* exact = av_guess_format(forced.constData(), nullptr, nullptr))
            plan->muxer = exact;
    }
    if (!plan->muxer)
        return PlanError(out, forced.isEmpty()
                                  ? QStringLiteral("No container is known for the file name %1").arg(out.fileName)
                                  : QStringLiteral("Unknown output format \"%1\"").arg(QString::fromLatin1(forced)));
    if (target) {
        plan->packetSize = target->packetSize;
        plan->maxDelayUs = 700000;
        if (target->muxRate > 0)
            plan->muxerOptions.emplace_back("muxrate", std::to_string(target->muxRate));
        // Zero is a real preload value, so only a negative one leaves the option out; a mux rate
        // of zero is left out above.
        if (target->preloadUs >= 0)
            plan->muxerOptions.emplace_back("preload", std::to_string(target->preloadUs));
    }
    return {};
}

void PlanCut(const OutputOptions& out, const InputOptions& in, OptionPlan* plan)
{
    // The two start times add up: an input start of 10 s and an output start of 5 s cut at
    // 15000000 µs. Negative starts count as 0.
    plan->cutStartUs = std::max<int64_t>(0, in.startTime) + std::max<int64_t>(0, out.startTime);
    // A recording time of 0 stays a length of zero; only a negative one means up to the end,
    // stored as -1.
    plan->durationUs = out.recordingTime >= 0 ? out.recordingTime : -1;
}

// Settles how one stream is written: copied, encoded, or left out, in which case choice keeps its
// default state and no error is returned. The choice is reset at the start because
// BuildOptionPlan() passes the same object for the picture and then the sound.
MediaError ChooseEncoder(AVMediaType kind, const QString& requested, const TargetSpec* target,
                         const AVOutputFormat* muxer, const QString& fileName, EncoderChoice* choice)
{
    const bool video = kind == AVMEDIA_TYPE_VIDEO;
    const QLatin1String kindName(video ? "video" : "audio");
    auto error = [&](const QString& text) {
        MediaError e;
        e.message = text;
        e.path = fileName;
        return e;
    };
    *choice = EncoderChoice();
    QString name = requested.trimmed().toLower();
    // Copying needs no encoder, so it returns before the lookup and before the container is asked.
    if (name == QLatin1String("copy")) {
        choice->mode = StreamMode::Copy;
        return {};
    }
    if (name.isEmpty() && target)
        name = QLatin1String(video ? target->videoCodec : target->audioCodec);
    const AVCodec* enc = nullptr;
    if (!name.isEmpty()) {
        enc = avcodec_find_encoder_by_name(ReplacementEncoder(name).toLatin1().constData());
        // The type check refuses an audio encoder named for the picture, and the reverse.
        if (!enc || enc->type != kind)
            return error(QStringLiteral("Unknown %1 encoder \"%2\"").arg(kindName, name));
    } else {
        enc = DefaultEncoder(muxer, fileName, kind);
        // Finding no encoder is an error only if the container has a default codec of this kind;
        // with none, the stream is left out quietly.
        const AVCodecID own = video ? muxer->video_codec : muxer->audio_codec;
        // An audio-only container's picture codec is for cover art: no video stream wanted.
        if (!enc && own != AV_CODEC_ID_NONE && !(video && own == AV_CODEC_ID_PNG))
            return error(QStringLiteral("No %1 encoder is available for the %2 container")
                             .arg(kindName, QLatin1String(muxer->name)));
    }
    if (!enc)
        return {};
    if (ContainerRefuses(muxer, enc))
        return error(QStringLiteral("The %1 container cannot hold %2 %3")
                         .arg(QLatin1String(muxer->name), Name(enc), kindName));
    choice->mode = StreamMode::Encode;
    choice->encoder = enc;
    return {};
}

namespace {

// The trim of the cut for the picture ("trim") or the sound ("atrim"); empty without a cut.
QString TrimFilter(const OptionPlan& plan, bool audio)
{
    // A duration of 0 still counts as a cut; only a negative one is unlimited.
    if (plan.cutStartUs <= 0 && plan.durationUs < 0)
        return {};
    QStringList parts;
    if (plan.cutStartUs > 0)
        parts << QStringLiteral("start=%1us").arg(plan.cutStartUs);
    if (plan.durationUs >= 0)
        parts << QStringLiteral("duration=%1us").arg(plan.durationUs);
    // With a start of 2 s and a duration of 5 s the picture gets
    // "trim=start=2000000us:duration=5000000us,setpts=PTS-2.000000/TB". Picture and sound subtract
    // the same cut start, not the time of their own first frame, so their offset to each other
    // survives the cut.
    return QStringLiteral("%1trim=%2,%1setpts=PTS-%3/TB")
        .arg(audio ? QStringLiteral("a") : QString(), parts.join(':'), Seconds(plan.cutStartUs));
}

// -r, else the target's norm rate, else the source's, else 25; then the
// nearest the encoder takes.
MediaError VideoFrameRate(const OutputOptions& out, const OptionSource& src, const TargetSpec* target, int norm,
                          const AVCodec* enc, AVRational* result)
{
    // Stays in force when there is no explicit rate, no target, and the source's rate is missing
    // or above 1000 fps.
    AVRational rate{25, 1};
    if (!out.frameRate.trimmed().isEmpty()) {
        int n = 0, d = 1;
        if (!ParseFrameRateText(out.frameRate, &n, &d))
            return PlanError(out, QStringLiteral("Invalid frame rate \"%1\"").arg(out.frameRate));
        rate = {n, d};
    } else if (target) {
        rate = norm == 2 ? AVRational{30000, 1001} : AVRational{25, 1};
    } else if (src.frameRate.num > 0 && src.frameRate.den > 0 && av_q2d(src.frameRate) <= 1000) {
        rate = src.frameRate;
    }
    // Applies to an explicit rate too. The reduction below comes after it and keeps both terms
    // within 65000, so 120000/1001 is replaced by a close fraction with smaller terms.
    rate = NearestRate(enc, rate);
    // Encoders whose time base fields are 16 bits wide.
    if (enc->id == AV_CODEC_ID_MPEG4 || enc->id == AV_CODEC_ID_H263 || enc->id == AV_CODEC_ID_H263P ||
        enc->id == AV_CODEC_ID_FLV1 || enc->id == AV_CODEC_ID_RV10 || enc->id == AV_CODEC_ID_RV20)
        av_reduce(&rate.num, &rate.den, rate.num, rate.den, 65000);
    *result = rate;
    return {};
}

// The picture filters after the rate: crop, scale to -s (or the target's
// size), pad, then -vf.
MediaError PictureFilters(const OutputOptions& out, const OptionSource& src, const TargetSpec* target, int norm,
                          QStringList* chain)
{
    CropEdges crop;
    // The parser's error is wrapped again so that it carries the output's path.
    if (const MediaError e = ParseCropLines(out.extraOptions, &crop); e.IsError())
        return PlanError(out, e.message);
    // Follows the picture size through the crop, because the padding needs it when nothing is
    // scaled. A 720x576 source with 8 lines off top and bottom gives "crop=720:560:0:8".
    int picW = src.width, picH = src.height;
    if (crop.Any()) {
        picW = src.width - crop.left - crop.right;
        picH = src.height - crop.top - crop.bottom;
        if (picW < 2 || picH < 2)
            return PlanError(out, QStringLiteral("The crop (top %1, bottom %2, left %3, right %4) leaves no picture of %5x%6")
                                      .arg(crop.top).arg(crop.bottom).arg(crop.left).arg(crop.right)
                                      .arg(src.width).arg(src.height));
        *chain << QStringLiteral("crop=%1:%2:%3:%4").arg(picW).arg(picH).arg(crop.left).arg(crop.top);
    }
    // Zero means no scaling; it stays so without an explicit size or a target.
    int scaleW = 0, scaleH = 0;
    if (!out.frameSize.trimmed().isEmpty()) {
        if (!ParseFrameSizeText(out.frameSize, &scaleW, &scaleH))
            return PlanError(out, QStringLiteral("Invalid frame size \"%1\"").arg(out.frameSize));
    } else if (target) {
        scaleW = norm == 2 ? target->ntscW : target->palW;
        scaleH = norm == 2 ? target->ntscH : target->palH;
    }
    if (scaleW > 16384 || scaleH > 16384)
        return PlanError(out, QStringLiteral("Frame size %1x%2 is too large").arg(scaleW).arg(scaleH));
    if (scaleW > 0)
        *chain << QStringLiteral("scale=%1:%2:flags=bicubic").arg(scaleW).arg(scaleH);
    for (int p : {out.padTop, out.padBottom, out.padLeft, out.padRight})
        if (p < 0 || p > 16384)
            return PlanError(out, QStringLiteral("Invalid padding %1").arg(p));
    if (out.padTop || out.padBottom || out.padLeft || out.padRight) {
        // The padding goes around the scaled picture, or the cropped one without scaling: 640x360
        // with 60 lines above and below gives a size of 640x480 with the picture at 0:60.
        const int w = scaleW > 0 ? scaleW : picW, h = scaleH > 0 ? scaleH : picH;
        // A Windows colour value keeps red in the low byte.
        const int c = out.padColor & 0xffffff;
        // Swaps the outer bytes, since the filter reads red first: 0xff8040 becomes 0x4080ff. The
        // text is filled to six digits, so a dark colour keeps its leading zeros.
        const int rgb = ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
        *chain << QStringLiteral("pad=%1:%2:%3:%4:color=0x%5")
                      .arg(w + out.padLeft + out.padRight)
                      .arg(h + out.padTop + out.padBottom)
                      .arg(out.padLeft)
                      .arg(out.padTop)
                      .arg(rgb, 6, 16, QLatin1Char('0'));
    }
    // The user's filters work on the picture at its final size. Blank entries are skipped because
    // each entry becomes a link of the comma-joined chain.
    for (const QString& f : out.videoFilters)
        if (!f.trimmed().isEmpty())
            *chain << f.trimmed();
    return {};
}

AVPixelFormat EncoderPixelFormat(const AVCodec* enc, const TargetSpec* target, AVPixelFormat source)
{
    const AVPixelFormat wanted = source != AV_PIX_FMT_NONE ? source : AV_PIX_FMT_YUV420P;
    if (target && target->yuv420p)
        return AV_PIX_FMT_YUV420P;
    // Picks the listed format that loses least from the source's; the 0 says that losing
    // transparency does not matter.
    if (enc->pix_fmts)
        return avcodec_find_best_pix_fmt_of_list(enc->pix_fmts, wanted, 0, nullptr);
    return wanted;
}

// Bit rates and group of pictures; a target's bounds hold an explicit bit
// rate inside them, since its encoder refuses anything outside.
void VideoRates(const OutputOptions& out, const TargetSpec* target, OptionPlan* plan)
{
    // A bit rate of -1 means none was asked for. Without a target it stays that way.
    plan->videoBitrate = out.videoBitrate > 0 ? out.videoBitrate : -1;
    if (!target)
        return;
    plan->maxRate = target->maxRate;
    plan->minRate = target->minRate;
    plan->bufSize = target->bufSize;
    // Both lengths last about 0.6 s: 18 frames at 29.97 fps, 15 at 25 fps.
    plan->gop = plan->norm == 2 ? 18 : 15;
    if (plan->videoBitrate <= 0)
        plan->videoBitrate = target->bitrate;
    // For dvd, 12000000 asked becomes 9000000, and nothing asked gives 6000000. For vcd the lower
    // and upper bounds are equal, so every request ends at 1150000.
    plan->videoBitrate = std::min(plan->videoBitrate, target->maxRate);
    if (target->minRate > 0)
        plan->videoBitrate = std::max(plan->videoBitrate, target->minRate);
    if (target->scanOffset)
        plan->videoCodecOptions.emplace_back("scan_offset", "1");
}

}  // namespace

// Fills the picture's part of the plan. It needs the encoder, the norm and the cut to be in the
// plan already.
MediaError PlanVideo(const OutputOptions& out, const OptionSource& src, const TargetSpec* target, OptionPlan* plan)
{
    const AVCodec* enc = plan->videoEncoder;
    if (const MediaError e = VideoFrameRate(out, src, target, plan->norm, enc, &plan->frameRate); e.IsError())
        return e;
    QStringList chain{QStringLiteral("fps=fps=%1/%2").arg(plan->frameRate.num).arg(plan->frameRate.den)};
    if (const MediaError e = PictureFilters(out, src, target, plan->norm, &chain); e.IsError())
        return e;
    // The format filter closes the chain, so the encoder gets its pixel format whatever the user's
    // filters put out.
    plan->pixFmt = EncoderPixelFormat(enc, target, src.pixFmt);
    chain << QStringLiteral("format=pix_fmts=%1").arg(QLatin1String(av_get_pix_fmt_name(plan->pixFmt)));
    // With the hook only the cut comes before it; everything else follows it.
    const QString trim = TrimFilter(*plan, false);
    // In the hook's case the cut moves to hookFilter, so the hook is not called for frames outside
    // it, and the main chain must not trim a second time.
    if (out.videoHook) {
        plan->hookBits = out.hookBitsPerPixel == 24 ? 24 : 32;
        plan->hookFilter = trim.toStdString();
    } else if (!trim.isEmpty()) {
        chain.prepend(trim);
    }
    plan->videoFilter = chain.join(QLatin1Char(',')).toStdString();

    if (!out.aspect.trimmed().isEmpty() && !ParseAspectText(out.aspect, &plan->aspect))
        return PlanError(out, QStringLiteral("Invalid aspect ratio \"%1\"").arg(out.aspect));
    VideoRates(out, target, plan);
    const QString tag = out.videoTag.trimmed();
    if (!tag.isEmpty()) {
        // A tag has exactly four bytes: a shorter text is filled with zero bytes, a longer one cut
        // off.
        const QByteArray t = tag.toLatin1().leftJustified(4, '\0', true);
        plan->codecTag = MKTAG(t[0], t[1], t[2], t[3]);
    }
    if (QByteArray(enc->name) == "libx264")
        plan->videoCodecOptions.emplace_back("preset", X264Preset(out.videoPreset).toStdString());
    return {};
}

MediaError PlanAudio(const OutputOptions& out, const OptionSource& src, const TargetSpec* target, OptionPlan* plan)
{
    const AVCodec* enc = plan->audioEncoder;
    int rate = out.audioSampleRate > 0 ? out.audioSampleRate : (target ? target->sampleRate : 0);
    // A rate set by the user or the target must be one the encoder takes, or planning fails; a
    // rate taken from the source may move to the nearest one.
    if (rate > 0) {
        if (!SampleRateSupported(enc, rate))
            return PlanError(out, QStringLiteral("The %1 encoder does not support %2 Hz").arg(Name(enc)).arg(rate));
    } else {
        rate = NearestSampleRate(enc, src.sampleRate > 0 ? src.sampleRate : 44100);
    }
    plan->sampleRate = rate;
    int channels = out.audioChannels > 0 ? out.audioChannels : (target ? target->channels : 0);
    if (channels > 0) {
        // The count is limited to 8 before a layout is looked up.
        if (channels > 8 || !LayoutFor(enc, channels, &plan->channelLayout))
            return PlanError(out, QStringLiteral("The %1 encoder does not support %2 channels").arg(Name(enc)).arg(channels));
    } else {
        // Nothing was asked for, so the source's count is adapted: six channels become two for an
        // encoder that lists only mono and stereo. An unknown count is treated as stereo.
        channels = NearestChannels(enc, src.channels > 0 ? src.channels : 2);
        if (!LayoutFor(enc, channels, &plan->channelLayout))
            return PlanError(out, QStringLiteral("The %1 encoder takes no %2-channel layout").arg(Name(enc)).arg(channels));
    }
    plan->sampleFmt = ChooseSampleFormat(enc, src.sampleFmt);
    plan->audioBitrate = out.audioBitrate > 0 ? out.audioBitrate : (target ? target->audioBitrate : -1);

    QStringList chain;
    const QString trim = TrimFilter(*plan, true);
    if (!trim.isEmpty())
        chain << trim;
    // 256 is the unchanged volume and a negative value means not set; both need no filter. 128
    // gives 0.500000 and 0 gives silence.
    if (out.volume >= 0 && out.volume != 256)
        chain << QStringLiteral("volume=%1").arg(QString::number(out.volume / 256.0, 'f', 6));
    // Stands last so that the sound leaves the chain in the form the encoder is set up for.
    chain << QStringLiteral("aformat=sample_fmts=%1:sample_rates=%2:channel_layouts=%3")
                 .arg(QLatin1String(av_get_sample_fmt_name(plan->sampleFmt)))
                 .arg(plan->sampleRate)
                 .arg(plan->channelLayout.Name());
    plan->audioFilter = chain.join(QLatin1Char(',')).toStdString();
    return {};
}

MediaError BuildOptionPlan(const OutputOptions& out, const InputOptions& in, const OptionSource& src,
                           OptionPlan* planOut)
{
    auto fail = [](const MediaError& e) { return e; };
    // Built in a local plan, so after an error the caller's plan is as it was.
    OptionPlan plan;
    const TargetSpec* target = TargetSpecOf(out.target);
    plan.norm = TargetNorm(out, target, src.frameRate);
    if (const MediaError e = PlanContainer(out, target, &plan); e.IsError())
        return fail(e);
    PlanCut(out, in, &plan);

    // Options given for the input can switch a stream off as well as the output's own flags.
    const bool inputNoVideo = OptionLineValue(in.extraOptions, QStringLiteral("vn")) == QLatin1String("1");
    const bool inputNoAudio = OptionLineValue(in.extraOptions, QStringLiteral("an")) == QLatin1String("1");
    EncoderChoice choice;
    if (src.hasVideo && !inputNoVideo && !out.disableVideo) {
        if (const MediaError e = ChooseEncoder(AVMEDIA_TYPE_VIDEO, out.videoCodec, target, plan.muxer, out.fileName, &choice); e.IsError())
            return fail(e);
        plan.video = choice.mode;
        plan.videoEncoder = choice.encoder;
        // A copied stream gets no filter chain; its cut is found only in cutStartUs and
        // durationUs.
        if (plan.video == StreamMode::Encode)
            if (const MediaError e = PlanVideo(out, src, target, &plan); e.IsError())
                return fail(e);
    }
    if (src.hasAudio && !inputNoAudio && !out.disableAudio) {
        if (const MediaError e = ChooseEncoder(AVMEDIA_TYPE_AUDIO, out.audioCodec, target, plan.muxer, out.fileName, &choice); e.IsError())
            return fail(e);
        plan.audio = choice.mode;
        plan.audioEncoder = choice.encoder;
        if (plan.audio == StreamMode::Encode)
            if (const MediaError e = PlanAudio(out, src, target, &plan); e.IsError())
                return fail(e);
    }
    // Reached without an earlier error when streams are absent, switched off, or of a kind the
    // container has no default for. The two messages tell an input without streams from an output
    // that takes none of them.
    if (plan.video == StreamMode::None && plan.audio == StreamMode::None) {
        if (!src.hasVideo && !src.hasAudio)
            return fail(PlanError(out, QStringLiteral("The input has no audio or video stream")));
        return fail(PlanError(out, QStringLiteral("Nothing to write: the %1 output takes none of the input's streams")
                                       .arg(QLatin1String(plan.muxer->name))));
    }
    *planOut = plan;
    return {};
}
