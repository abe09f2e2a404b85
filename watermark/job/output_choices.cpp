/*
 * Supplies the texts of the run dialog's combo boxes, which are also the data the options are
 * built from. A choice is stored as an index, and BuildOutputOptions looks the text up again and
 * parses it or compares it, so both the order and the wording of the items matter. Inserting an
 * item shifts the defaults in TOutputChoices. Each list is a function-local static, built on the
 * first call and shared by reference from then on.
 */
#include "watermark/job/output_choices.h"

// The first word, lower-cased with a dot in front, selects the container rules, so it must stay
// unique: "VCD" gives ".vcd" although its files end in ".mpg".
const QStringList& FormatItems()
{
    static const QStringList items{
        QStringLiteral("AVI  (*.avi) Audio Video Interleaved"),
        QStringLiteral("MPG (*.mpg) Moving Pictures Experts Group"),
        QStringLiteral("MP4  (*.mp4) Optimized for portable device"),
        QStringLiteral("WMV  (*.wmv) Windows media video"),
        QStringLiteral("MKV  (*.mkv) Matroska video"),
        QStringLiteral("MOV  (*.mov) Apple QuickTime format"),
        QStringLiteral("RM   (*.rm) RealMedia"),
        QStringLiteral("3GP  (*.3gp) 3GPP file format"),
        QStringLiteral("FLV  (*.flv) Flash Video"),
        QStringLiteral("SWF  (*.swf) ShockWave Flash"),
        QStringLiteral("VCD  (*.mpg) Video compact disc"),
        QStringLiteral("DVD  (*.vob) Video object"),
    };
    return items;
}

// Only the text before the first space is used as the size: index 15, "1280x720 - hd720", gives
// "1280x720".
const QStringList& FrameSizeItems()
{
    static const QStringList items{
        QStringLiteral("Keep Original"),        QStringLiteral("128x96 - sqcif"),
        QStringLiteral("160x120 - qqvga"),      QStringLiteral("176x144 - qcif"),
        QStringLiteral("320x200 - cga"),        QStringLiteral("320x240 - qvga"),
        QStringLiteral("352x288 - cif"),        QStringLiteral("640x350 - ega"),
        QStringLiteral("640x480 - vga"),        QStringLiteral("704x576 - 4cif"),
        QStringLiteral("720x480 - NTSC"),       QStringLiteral("720x576 - PAL/SECAM"),
        QStringLiteral("800x600 - svga"),       QStringLiteral("852x480 - hd480"),
        QStringLiteral("1024x768 - xga"),       QStringLiteral("1280x720 - hd720"),
        QStringLiteral("1280x1024 - sxga"),     QStringLiteral("1366x768 - wxga"),
        QStringLiteral("1600x1024 - wsxga"),    QStringLiteral("1600x1200 - uxga"),
        QStringLiteral("1920x1080 - hd1080"),   QStringLiteral("1920x1200 - wuxga"),
        QStringLiteral("2048x1536 - qxga"),     QStringLiteral("2560x1600 - woxga"),
        QStringLiteral("2560x2048 - qsxga"),    QStringLiteral("3200x2048 - wqsxga"),
        QStringLiteral("3840x2400 - wquxga"),   QStringLiteral("5120x4096 - hsxga"),
        QStringLiteral("6400x4096 - whsxga"),   QStringLiteral("7680x4800 - whuxga"),
    };
    return items;
}

// Plain kbit/s numbers that are multiplied by 1000 later: "1500" becomes 1500000 bit/s. Splitting
// the string puts "64" at index 1, after the prepended first item.
const QStringList& VideoBitrateItems()
{
    static const QStringList items = QStringList{QStringLiteral("Keep Original")} +
        QStringLiteral("64 128 256 384 512 640 768 900 1200 1500 2000 2500 3000 4000 6000 8000 10000 "
                       "12000 15000 20000 25000 30000 35000 40000 45000 50000")
            .split(QLatin1Char(' '));
    return items;
}

// The builder compares these names exactly. "Auto" and "MPEG4" match none of its cases and so
// leave the codec at the default of the options.
const QStringList& VideoEncoderItems()
{
    static const QStringList items{QStringLiteral("Auto"), QStringLiteral("DivX"), QStringLiteral("XviD"),
                                   QStringLiteral("H264"), QStringLiteral("MPEG4")};
    return items;
}

// The text is handed on unparsed, so it must be a rate the engine can read. The default index 6 is
// "29.97".
const QStringList& FrameRateItems()
{
    static const QStringList items{QStringLiteral("Keep Original"), QStringLiteral("10"), QStringLiteral("12"),
                                   QStringLiteral("15"), QStringLiteral("23.97"), QStringLiteral("25"),
                                   QStringLiteral("29.97"), QStringLiteral("30")};
    return items;
}

const QStringList& AspectItems()
{
    static const QStringList items{QStringLiteral("Auto"), QStringLiteral("4:3"), QStringLiteral("16:9"),
                                   QStringLiteral("37:20"), QStringLiteral("47:20")};
    return items;
}

// The positions agree with the norm numbers of the disc rules: 1 is PAL and 2 is NTSC.
const QStringList& NormItems()
{
    static const QStringList items{QStringLiteral("Auto"), QStringLiteral("PAL"), QStringLiteral("NTSC")};
    return items;
}

// Indexes 1 and 2 equal their channel counts, while index 3 has to be translated to 6 channels.
const QStringList& AudioChannelItems()
{
    static const QStringList items{QStringLiteral("Keep Original"), QStringLiteral("Mono"),
                                   QStringLiteral("Stereo"), QStringLiteral("5.1 Channel Surround")};
    return items;
}

// In kbit/s as well; the default index 6 is "128".
const QStringList& AudioBitrateItems()
{
    static const QStringList items = QStringList{QStringLiteral("Keep Original")} +
        QStringLiteral("16 32 64 80 96 128 160 192 256 320 360 400 480").split(QLatin1Char(' '));
    return items;
}

const QStringList& AudioEncoderItems()
{
    static const QStringList items{QStringLiteral("Auto"), QStringLiteral("AAC"), QStringLiteral("AC3"),
                                   QStringLiteral("FLAC"), QStringLiteral("MP3")};
    return items;
}

// The default index 5, "48000", is not accepted for FLV and SWF output, where the builder replaces
// it with 22050.
const QStringList& SampleRateItems()
{
    static const QStringList items{QStringLiteral("Keep Original"), QStringLiteral("8000"),
                                   QStringLiteral("11025"), QStringLiteral("22050"),
                                   QStringLiteral("44100"), QStringLiteral("48000")};
    return items;
}

// The last item, "0", is a real volume and sets silence; only index 0 leaves the volume alone.
const QStringList& VolumeItems()
{
    static const QStringList items = QStringList{QStringLiteral("Keep Original")} +
        QStringLiteral("255 225 200 180 150 100 50 0").split(QLatin1Char(' '));
    return items;
}
