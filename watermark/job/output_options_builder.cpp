/*
 * Turns combo indexes into option values in layers, where later steps overrule earlier ones. The
 * dialog's choices are copied first, then the container rules replace what the format cannot take,
 * and for a disc the extension becomes a suffix with the norm in it. Padding comes last, because
 * it needs the final target size and then narrows frameSize to the picture inside it.
 * OutputFileName is a separate step that joins the finished suffix to a path.
 */
#include "watermark/job/output_options_builder.h"

#include "services/path_text.h"
#include "services/rounding.h"

#include <QFileInfo>

namespace {

// Text of an item up to its first space ("640x480 - vga" → "640x480").
QString FirstWord(const QString& item)
{
    const int space = item.indexOf(QLatin1Char(' '));
    return space < 0 ? item : item.left(space);
}

QString Item(const QStringList& items, int index)
{
    // value() gives an empty string for an index out of range, so a bad index falls through to the
    // fallbacks instead of failing.
    return items.value(index);
}

// A bit rate in bit/s from a kbit/s text; fallback when it is no whole number.
int64_t KbitText(const QString& text, int64_t fallback)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // The fallback is already in bit/s and is not multiplied: "128" gives 128000, while an empty
    // text gives the fallback as it is.
    return ok ? int64_t(v) * 1000 : fallback;
}

// Disc rules: the size when "Keep Original" and the norm with its rate.
void DiscRule(OutputOptions& o, int target, const QString& keepSize, const QString& ntscSize,
              const QString& palSize, int sampleRate)
{
    o.target = target;
    // The size must be filled in before the comparisons below, since it decides the norm. A VCD
    // with "Keep Original" gets 352x240 and so NTSC at 29.97; a chosen 352x288 gives PAL at 25. A
    // size that matches neither keeps the chosen frame rate.
    if (o.frameSize.isEmpty())
        o.frameSize = keepSize;
    if (o.frameSize == ntscSize) {
        o.norm = 2;
        o.frameRate = QStringLiteral("29.97");
    } else if (o.frameSize == palSize) {
        o.norm = 1;
        o.frameRate = QStringLiteral("25");
    } else {
        o.norm = 0;
    }
    o.defaultNorm = 2;
    o.audioSampleRate = sampleRate;
}

QString NormName(int norm)
{
    return norm == 1 ? QStringLiteral("pal") : norm == 2 ? QStringLiteral("ntsc") : QStringLiteral("auto");
}

}  // namespace

// Finds the larger picture of the source's shape that fits the target, and splits the rest into
// two equal bars. For 1280x720 in 640x480 the full width needs a height of 360; the 120 left over
// give u = 30, a picture 360 high and Top = 60.
TPadding AspectPadding(int tw, int th, int sw, int sh)
{
    TPadding p{tw, th, 0, 0};
    // An unknown source size keeps the whole target as picture, and the division by sh below is
    // never reached with zero.
    if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0)
        return p;
    const double r = double(sw) / double(sh);
    int u = 0;
    bool sides = false;  // bars left and right
    if (sh < sw) {
        // The height needed at full target width. If the target is lower than that, the height
        // limits the picture and the bars go to the sides: 640x480 in 1280x720 needs 960, so the
        // width becomes 960 with Left = 160.
        const int64_t t = RoundHalfEven(tw / r);
        if (th < t) {
            u = int(Div(tw - RoundHalfEven(th * r), 4));
            sides = true;
        } else {
            u = int(Div(th - t, 4));
        }
    } else {
        const int64_t t = RoundHalfEven(th * r);
        // The same test for a square or upright source, starting from the full height: 480x640 in
        // 640x480 needs a width of 360, which leaves 140 on each side.
        if (tw < t) {
            u = int(Div(th - RoundHalfEven(tw / r), 4));
        } else {
            u = int(Div(tw - t, 4));
            sides = true;
        }
    }
    // No surplus, as when both shapes are equal, means no bars.
    if (u <= 0)
        return p;
    if (sides) {
        // u is a quarter of the surplus, so each bar is 2 * u and even, and a target divisible by
        // 4 leaves a picture divisible by 4.
        p.PictureWidth = tw - 4 * u;
        p.Left = 2 * u;
    } else {
        p.PictureHeight = th - 4 * u;
        p.Top = 2 * u;
    }
    return p;
}

OutputOptions BuildOutputOptions(const TOutputChoices& c, const TSourceFields& source)
{
    OutputOptions o;
    // At this point the extension is the key for the container rules; for ".vcd" and ".dvd" it is
    // rewritten further down.
    QString ext = QLatin1Char('.') + FirstWord(Item(FormatItems(), c.Format)).toLower();
    o.extension = ext;

    if (c.AudioChannels >= 1 && c.AudioChannels <= 3)
        o.audioChannels = c.AudioChannels == 3 ? 6 : c.AudioChannels;
    if (c.SampleRate != 0) {
        bool ok = false;
        const int rate = Item(SampleRateItems(), c.SampleRate).toInt(&ok);
        o.audioSampleRate = ok ? rate : 22050;
    }
    if (c.Volume != 0) {
        bool ok = false;
        const int volume = Item(VolumeItems(), c.Volume).toInt(&ok);
        // The parse result is tested, not the number, so that a volume of 0 is applied.
        if (ok)
            o.volume = volume;
    }
    if (c.FrameSize != 0)
        o.frameSize = FirstWord(Item(FrameSizeItems(), c.FrameSize));
    if (c.FrameRate != 0)
        o.frameRate = Item(FrameRateItems(), c.FrameRate);
    if (c.Aspect != 0)
        o.aspect = Item(AspectItems(), c.Aspect);

    // With "Keep Original" the rate comes from the source's text, and a text that is no whole
    // number gives 200000 bit/s for video or 64000 for audio.
    o.videoBitrate = c.VideoBitrate != 0 ? KbitText(Item(VideoBitrateItems(), c.VideoBitrate), 200000)
                                         : KbitText(source.BitRateText, 200000);
    o.audioBitrate = c.AudioBitrate != 0 ? KbitText(Item(AudioBitrateItems(), c.AudioBitrate), 64000)
                                         : KbitText(source.AudioBitRateText, 64000);

    const QString video = Item(VideoEncoderItems(), c.VideoEncoder);
    if (video == QLatin1String("DivX")) {
        o.videoCodec = QStringLiteral("mpeg4");
        o.videoTag = QStringLiteral("DIVX");
    } else if (video == QLatin1String("XviD")) {
        o.videoCodec = QStringLiteral("libxvid");
    } else if (video == QLatin1String("H264")) {
        o.videoCodec = QStringLiteral("libx264");
        o.videoPreset = QStringLiteral("libx264-default");
    }
    const QString audio = Item(AudioEncoderItems(), c.AudioEncoder);
    if (audio == QLatin1String("AAC"))
        o.audioCodec = QStringLiteral("libfaac");  // the engine uses its native AAC encoder
    else if (audio == QLatin1String("AC3"))
        o.audioCodec = QStringLiteral("ac3");
    else if (audio == QLatin1String("FLAC"))
        o.audioCodec = QStringLiteral("flac");
    else if (audio == QLatin1String("MP3"))
        o.audioCodec = QStringLiteral("libmp3lame");

    // These rules run after the codec and rate choices so that they win over them.
    if (ext == QLatin1String(".flv") || ext == QLatin1String(".swf")) {
        if (o.audioSampleRate != 11025 && o.audioSampleRate != 22050 && o.audioSampleRate != 44100)
            o.audioSampleRate = 22050;
    } else if (ext == QLatin1String(".rm")) {
        o.videoCodec = QStringLiteral("rv20");
        // rv20 takes only sizes in multiples of 4 (a 480x854 phone clip, the
        // 1366x768 choice): the nearest smaller such size instead of a
        // refusal; the padding below then fits the picture into it.
        int w = source.Width, h = source.Height;
        if (!o.frameSize.isEmpty())
            ParseFrameSizeText(o.frameSize, &w, &h);
        // Clearing the two low bits rounds down to a multiple of 4: 1366x768 becomes 1364x768.
        // With "Keep Original" the source's own size is rounded this way.
        if (w >= 4 && h >= 4 && (w % 4 != 0 || h % 4 != 0))
            o.frameSize = QStringLiteral("%1x%2").arg(w & ~3).arg(h & ~3);
    } else if (ext == QLatin1String(".wmv")) {
        o.videoCodec = QStringLiteral("wmv2");
        o.audioCodec = QStringLiteral("wmav2");
    } else if (ext == QLatin1String(".mkv")) {
        o.videoCodec = QStringLiteral("libx264");
        o.videoPreset = QStringLiteral("libx264-default");
    } else if (ext == QLatin1String(".3gp")) {
        // Fixed values, whatever the dialog says: mono, 8000 Hz, 7400 bit/s and 128x96.
        o.audioChannels = 1;
        o.audioSampleRate = 8000;
        o.audioBitrate = 7400;
        o.frameSize = QStringLiteral("128x96");
    } else if (ext == QLatin1String(".dvd")) {
        DiscRule(o, 3, QStringLiteral("720x480"), QStringLiteral("720x480"), QStringLiteral("720x576"), 48000);
    } else if (ext == QLatin1String(".vcd")) {
        DiscRule(o, 1, QStringLiteral("352x240"), QStringLiteral("352x240"), QStringLiteral("352x288"), 44100);
    }
    o.norm = o.target != 0 ? o.norm : 0;
    // mid(1) drops the dot: ".dvd" with norm 2 becomes "_dvd_ntsc.mpg".
    if (o.target != 0)
        o.extension = QLatin1Char('_') + ext.mid(1) + QLatin1Char('_') + NormName(o.norm) + QStringLiteral(".mpg");

    // The chosen size keeps the source's picture inside it with black bars,
    // and the output's aspect becomes the target's own.
    int tw = 0;
    int th = 0;
    // The target is read from o.frameSize, not from the combo, because a container rule may have
    // changed it. "Keep Original" skips the padding and leaves the aspect as chosen.
    if (c.FrameSize != 0 && ParseFrameSizeText(o.frameSize, &tw, &th)) {
        const TPadding pad = AspectPadding(tw, th, source.Width, source.Height);
        if (pad.Any()) {
            // The filter takes the full target and the picture's offset, while frameSize shrinks
            // to the picture: 1280x720 in 640x480 gives "pad=640:480:0:60:black" and "640x360".
            o.videoFilters << QStringLiteral("pad=%1:%2:%3:%4:black").arg(tw).arg(th).arg(pad.Left).arg(pad.Top);
            o.frameSize = QStringLiteral("%1x%2").arg(pad.PictureWidth).arg(pad.PictureHeight);
        }
        // Replaces an aspect chosen in the dialog, also when no bars were needed; 640x480 gives
        // 1.33333333333333.
        o.aspect = QString::number(double(tw) / double(th), 'g', 15);
    }

    o.disableSubtitles = true;
    o.videoHook = true;
    o.hookBitsPerPixel = 32;
    return o;
}

QString OutputFileName(const QString& sourcePath, bool toFolder, const QString& folder, const QString& suffix)
{
    // completeBaseName cuts only the last extension, so "clip.part1.avi" keeps "clip.part1".
    const QFileInfo info(sourcePath);
    const QString base = toFolder ? IncludeTrailingSlash(folder) + info.completeBaseName()
                                  : info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    return UniqueOutputName(base, suffix);
}
