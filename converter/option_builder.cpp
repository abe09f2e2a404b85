/*
 * Derives the input and output settings of one conversion from a queue entry. BuildOutputOptions
 * works in layers: the entry's own values, then the encoder names, then the container rules, which
 * may overwrite both and change the extension. The frame size is then rounded to suit the codec,
 * crop and letterbox are worked out, and the file name is built from the final extension.
 * BuildInputOptions covers the source side; ClipAccuracy decides which of the two carries the clip
 * start.
 */
#include "converter/option_builder.h"

#include "services/path_text.h"
#include "services/rounding.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// Inputs whose extension names a sound format are read for their sound only.
// A substring test on purpose: "mp" or "a" qualify as they did before.
bool SoundOnlyExtension(const QString& file)
{
    const QString ext = QFileInfo(file).suffix().toLower();
    // The empty test is needed because contains() finds an empty string in any text, which would
    // make a file without extension count as sound only.
    return !ext.isEmpty() && QStringLiteral("aac ac3 mp2 mp3 wav wma mka au aiff flac").contains(ext);
}

// "Default" means the container decides; names compare in lower case.
QString EncoderName(const QString& text)
{
    const QString lower = text.toLower();
    // An empty result makes the two encoder functions leave the codec alone, and the container
    // rules test for it to see that no encoder was chosen.
    return lower == QLatin1String("default") ? QString() : lower;
}

void ApplyVideoEncoder(const QString& name, OutputOptions& o)
{
    if (name.isEmpty())
        return;
    if (name == QLatin1String("divx")) {
        // DivX video is MPEG-4, so the codec is the plain one and the tag alone marks it.
        o.videoCodec = QStringLiteral("mpeg4");
        o.videoTag = QStringLiteral("DIVX");
    } else if (name == QLatin1String("xvid")) {
        o.videoCodec = QStringLiteral("libxvid");
    } else if (name == QLatin1String("wmv3")) {
        o.videoCodec = QStringLiteral("wmv2");
    } else if (name == QLatin1String("x264") || name == QLatin1String("h264")) {
        o.videoCodec = QStringLiteral("libx264");
        o.videoPreset = QStringLiteral("libx264-default");
    } else {
        o.videoCodec = name;
    }
}

void ApplyAudioEncoder(const QString& name, OutputOptions& o)
{
    if (name.isEmpty())
        return;
    // The engine replaces "libfaac", absent from current libraries, with its
    // own AAC encoder.
    if (name == QLatin1String("aac"))
        o.audioCodec = QStringLiteral("libfaac");
    else if (name == QLatin1String("mp3"))
        o.audioCodec = QStringLiteral("libmp3lame");
    else if (name == QLatin1String("mp2a"))
        o.audioCodec = QStringLiteral("mp2");
    else if (name == QLatin1String("wma7"))
        o.audioCodec = QStringLiteral("wmav2");
    else
        o.audioCodec = name;  // "ac3", "flac" and the rest keep their names
}

// The container rules: the first that matches applies. ext may change.
void ApplyContainerRules(const TTree& e, const QString& venc, const QString& aenc, QString& ext, OutputOptions& o)
{
    // Order matters, because one branch at most runs. The empty .ogg branch keeps such a file from
    // the PSP and PS3 rule below it. A .mp4 without a named video encoder stops at the tag test,
    // so the later .mp4 rule is reached only when one is named.
    if (ext == QLatin1String(".flv") || ext == QLatin1String(".swf")) {
        if (o.audioSampleRate != 11025 && o.audioSampleRate != 22050 && o.audioSampleRate != 44100)
            o.audioSampleRate = 22050;
    } else if (ext == QLatin1String(".ogg")) {
    } else if (e.ProfileName.contains(QLatin1String("PSP")) || e.ProfileName.contains(QLatin1String("PS3"))) {
        o.format = QStringLiteral("psp");
    } else if (ext == QLatin1String(".mp4") && venc.isEmpty()) {
        if (e.FormatTag == QLatin1String("PS3 "))
            o.format = QStringLiteral("psp");
    } else if (ext == QLatin1String(".rm10")) {
        o.videoCodec = QStringLiteral("rv10");
        // The new extension becomes part of the file name: "clip" gives "clip_(new)_rv10.rm".
        ext = QStringLiteral("_rv10.rm");
    } else if (ext == QLatin1String(".rm20")) {
        o.videoCodec = QStringLiteral("rv20");
        ext = QStringLiteral("_rv20.rm");
    } else if (ext == QLatin1String(".mp4") && aenc.isEmpty()) {
        o.audioCodec = QStringLiteral("libfaac");
    } else if (ext == QLatin1String(".wmv")) {
        if (venc.isEmpty())
            o.videoCodec = QStringLiteral("wmv2");
        if (aenc.isEmpty())
            o.audioCodec = QStringLiteral("wmav2");
    } else if (ext == QLatin1String(".mkv")) {
        o.videoCodec = QStringLiteral("libx264");
        o.videoPreset = QStringLiteral("libx264-default");
    } else if (ext == QLatin1String(".wma")) {
        o.disableVideo = true;
        o.audioCodec = QStringLiteral("wmav2");
    } else if (ext == QLatin1String(".asf")) {
    } else if (ext == QLatin1String(".3gp") || ext == QLatin1String(".3g2")) {
        // H.263 only knows these five sizes; anything else goes to MPEG-4.
        static const QStringList h263Sizes = {QStringLiteral("128x96"), QStringLiteral("176x144"),
                                              QStringLiteral("352x288"), QStringLiteral("704x576"),
                                              QStringLiteral("1408x1152")};
        // A 320x240 frame not yet on MPEG-4 is switched to it with 44100 Hz sound, and the next
        // test then no longer holds. A 176x144 frame keeps its codec and gets one channel, 8000 Hz
        // and a bit rate of 12200 at most.
        if (o.videoCodec != QLatin1String("mpeg4") && !h263Sizes.contains(o.frameSize)) {
            o.videoCodec = QStringLiteral("mpeg4");
            o.audioCodec = QStringLiteral("libfaac");
            o.audioBitrate = 128000;
            o.audioSampleRate = 44100;
        }
        if (o.videoCodec != QLatin1String("mpeg4")) {
            o.audioChannels = 1;
            o.audioSampleRate = 8000;
            if (o.audioBitrate > 12200)
                o.audioBitrate = 12200;
        }
    } else if (ext == QLatin1String(".mpg")) {
        if (e.FormatTag.compare(QLatin1String("mpg1"), Qt::CaseInsensitive) == 0)
            o.videoCodec = QStringLiteral("mpeg1video");
        else if (e.FormatTag.compare(QLatin1String("mpg2"), Qt::CaseInsensitive) == 0)
            o.videoCodec = QStringLiteral("mpeg2video");
    } else if (ext == QLatin1String(".vob") && e.OutWidth < 730) {
        // The norm taken from the entry is replaced, and for a height of 480 or 576 the frame rate
        // too; other heights keep the entry's rate with norm 0.
        o.target = 3;  // dvd
        o.norm = 0;
        if (e.OutHeight == 480) {
            o.norm = 2;
            o.frameRate = QStringLiteral("29.97");
        } else if (e.OutHeight == 576) {
            o.norm = 1;
            o.frameRate = QStringLiteral("25");
        }
        o.defaultNorm = 2;
    }
}

// The largest even number not above d / 2.
int HalfPad(int d)
{
    // What does not divide stays with the picture: d = 90 gives pads of 44, not 45, and the
    // picture gets the 2 left over.
    return ((d / 2) / 2) * 2;
}

QString DecimalText(double v)
{
    return QString::number(v, 'g', 15);
}

// The step an encoder's frame size must keep: RealVideo 1 takes multiples of
// 16, RealVideo 2 multiples of 4, and every other encoder here writes 4:2:0
// pictures, whose halved colour planes need even sizes. A "Keep Original"
// source of 161x121 would otherwise be refused when the run starts.
int SizeStep(const QString& videoCodec, const QString& ext)
{
    // RealMedia's own choice is RealVideo 1.
    if (videoCodec == QLatin1String("rv10") || (videoCodec.isEmpty() && ext.endsWith(QLatin1String(".rm"))))
        return 16;
    if (videoCodec == QLatin1String("rv20"))
        return 4;
    return 2;
}

// The nearest size not above n that the step divides (n itself when it is
// too small to round).
int RoundedSize(int n, int step)
{
    return n >= step ? n - n % step : n;
}

QString OutputName(const TTree& e, const TBuildSettings& s, const QString& ext)
{
    QString folder;
    QString base;
    if (e.MergeEntry) {
        folder = IncludeTrailingSlash(s.ProgramFolder) + QStringLiteral("Merge/");
        base = QStringLiteral("Merge_Temp");
    } else {
        folder = IncludeTrailingSlash(s.OutputFolder);
        base = QFileInfo(e.InputPath).completeBaseName();
    }
    return UniqueOutputName(folder + base, ext);
}

}  // namespace

InputOptions BuildInputOptions(const TTree& entry, const TBuildSettings& settings)
{
    InputOptions in;
    in.fileName = entry.SourcePath;
    if (SoundOnlyExtension(entry.SourcePath))
        in.extraOptions = QStringLiteral("vn=1");
    // BuildOutputOptions makes the opposite test, so the start is set on the input or on the
    // output, not on both.
    if (entry.ClipOn && !settings.ClipAccuracy)
        in.startTime = entry.ClipStart;
    return in;
}

TLetterbox Letterbox(int W, int H, int w, int h)
{
    TLetterbox box{W, H, 0, 0, 0, 0};
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return box;  // a source of unknown size is scaled to the whole frame
    const double M = double(w) / double(h);
    // A wide source is tried at full width first: 1920x1080 in 640x480 needs N = 360 lines, which
    // fit, so 60 go above and 60 below. If N is too tall, the full height is used instead: 640x480
    // in 720x300 gives N = 540, so the picture is 400 wide with 160 at each side.
    if (w > h) {
        const int N = RoundHalfEvenInt(W / M);
        if (N > H) {
            const int p = HalfPad(W - RoundHalfEvenInt(H * M));
            box.padLeft = box.padRight = p;
            box.width = W - 2 * p;
        } else {
            const int p = HalfPad(H - N);
            box.padTop = box.padBottom = p;
            box.height = H - 2 * p;
        }
    } else {
        // A tall or square source is tried at full height first: 1080x1920 in 640x480 gives N =
        // 270, the remaining 370 give pads of 184, and the picture becomes 272 wide.
        const int N = RoundHalfEvenInt(H * M);
        if (N > W) {
            const int p = HalfPad(H - RoundHalfEvenInt(W / M));
            box.padTop = box.padBottom = p;
            box.height = H - 2 * p;
        } else {
            const int p = HalfPad(W - N);
            box.padLeft = box.padRight = p;
            box.width = W - 2 * p;
        }
    }
    return box;
}

std::optional<OutputOptions> BuildOutputOptions(const TTree& e, const TBuildSettings& settings)
{
    if (e.ProfileName == QLatin1String("---") || e.State == QLatin1String("Done"))
        return std::nullopt;
    OutputOptions o;
    o.joinInputs = settings.JoinInputs;
    o.tag = QString::number(e.ItemId);
    QString ext = e.FileExt.toLower();

    if (e.Norm >= 0 && e.Norm <= 2)
        o.norm = e.Norm;
    if (e.Channels > 0)
        o.audioChannels = e.Channels;
    // 0 is passed on as a volume, so "not set" is -1 here, unlike Channels or SampleRate, where 0
    // means not set.
    if (e.Volume != -1)
        o.volume = e.Volume;
    if (e.SampleRate > 0)
        o.audioSampleRate = int(e.SampleRate);
    if (e.OutWidth > 0 && e.OutHeight > 0)
        o.frameSize = QStringLiteral("%1x%2").arg(e.OutWidth).arg(e.OutHeight);
    if (e.FrameRate > 0)
        o.frameRate = DecimalText(e.FrameRate);
    if (!e.AspectRatio.isEmpty() && e.AspectRatio != QLatin1String("Auto"))
        o.aspect = e.AspectRatio;
    if (e.VideoBitrate > 0)
        o.videoBitrate = e.VideoBitrate;
    if (e.AudioBitrate > 0)
        o.audioBitrate = e.AudioBitrate;

    const QString venc = EncoderName(e.VideoEncoder);
    const QString aenc = EncoderName(e.AudioEncoder);
    ApplyVideoEncoder(venc, o);
    ApplyAudioEncoder(aenc, o);
    // Runs after the encoders so that it can overrule them, and before the size step and the file
    // name, which depend on the codec and extension it leaves.
    ApplyContainerRules(e, venc, aenc, ext, o);

    // The output size the encoder takes; the letterbox and the aspect follow it.
    const int step = SizeStep(o.videoCodec, ext);
    const int outW = RoundedSize(e.OutWidth, step);
    const int outH = RoundedSize(e.OutHeight, step);
    // The size is replaced only while it still holds the entry's own: 161x121 becomes 160x120, or
    // 160x112 with a step of 16.
    if (outW > 0 && outH > 0 && (outW != e.OutWidth || outH != e.OutHeight) &&
        o.frameSize == QStringLiteral("%1x%2").arg(e.OutWidth).arg(e.OutHeight))
        o.frameSize = QStringLiteral("%1x%2").arg(outW).arg(outH);

    int w = e.SourceWidth;
    int h = e.SourceHeight;
    if (e.CropOn) {
        const TCropEdges& c = e.CropEdges;
        o.extraOptions = QStringLiteral("croptop=%1\r\ncropbottom=%2\r\ncropleft=%3\r\ncropright=%4\r\n")
                             .arg(c.top)
                             .arg(e.SourceHeight - c.bottom)
                             .arg(c.left)
                             .arg(e.SourceWidth - c.right);
        w = c.right - c.left;
        h = c.bottom - c.top;
    }

    // A size of 0 by 0 means sound only. With a named aspect neither branch runs, so no pads are
    // worked out and the picture fills the frame.
    if (e.OutWidth + e.OutHeight == 0) {
        o.disableVideo = true;
    } else if (e.AspectRatio.isEmpty() || e.AspectRatio == QLatin1String("Auto")) {
        if (outH > 0)
            o.aspect = DecimalText(double(outW) / double(outH));
        // The cropped picture is fitted into the rounded frame. frameSize then shrinks to the
        // picture and the pads make up the rest: 640x360 with 60 above and below is 640x480 again.
        // The 3gp rule compares the full frame, so this must come after the container rules.
        const TLetterbox box = Letterbox(outW, outH, w, h);
        o.padTop = box.padTop;
        o.padBottom = box.padBottom;
        o.padLeft = box.padLeft;
        o.padRight = box.padRight;
        o.padColor = 0;
        if (box.width > 0 && box.height > 0)
            o.frameSize = QStringLiteral("%1x%2").arg(box.width).arg(box.height);
    }

    o.extension = ext;
    o.fileName = OutputName(e, settings, ext);

    // The length is set in both clip modes: a clip from 10 to 25 records 15, wherever the start is
    // applied.
    if (e.ClipOn) {
        o.recordingTime = e.ClipEnd - e.ClipStart;
        if (settings.ClipAccuracy)
            o.startTime = e.ClipStart;
    }

    o.disableSubtitles = true;
    // The aspect of the frame replaces one set earlier, even a named one, and the hook stays off
    // even when the entry has an effect.
    if (settings.JoinPhase) {
        if (outW > 0 && outH > 0)
            o.aspect = DecimalText(double(outW) / double(outH));
        o.videoHook = false;
    } else {
        o.videoHook = e.EffectOn;
    }
    o.hookBitsPerPixel = 24;
    return o;
}
