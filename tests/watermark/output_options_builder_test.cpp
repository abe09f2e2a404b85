/*
 * Checks how combo choices from the dialog and the fields of one source become encoder options,
 * and how a free output name is found. The builder tests fill a TOutputChoices with combo indexes,
 * pair it with a made-up source and compare the OutputOptions that come back. Combo entries are
 * mostly looked up by their text, so a wrong or renamed entry shows as a test failure. The sources
 * exist only as field values; the file name test alone works on disk, in a temporary folder.
 */
#include "watermark/job/output_options_builder.h"
#include "tests/support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The frame rate is fixed at 25 on purpose of contrast: the defaults expect 29.97, so a builder
// that took the source's rate would be noticed. Bit rates are texts in thousands, as "1500" leads
// to 1500000.
TSourceFields Source(int w, int h, const QString& bitRate = "1500", const QString& audio = "128")
{
    TSourceFields s;
    s.FileName = "/videos/movie.avi";
    s.BitRateText = bitRate;
    s.AudioBitRateText = audio;
    s.FrameRateText = "25";
    s.Width = w;
    s.Height = h;
    return s;
}

// Size 0 is the Keep Original entry; the remaining choices stay as a default-constructed
// TOutputChoices has them.
TOutputChoices With(int format, int size = 0)
{
    TOutputChoices c;
    c.Format = format;
    c.FrameSize = size;
    return c;
}

// Needs the entry's exact text, including the double spaces in the format names. A missing text
// records a failure but does not end the test, which then goes on with -1 as the choice.
int Index(const QStringList& items, const QString& text)
{
    const int i = items.indexOf(text);
    EXPECT_GE(i, 0) << text.toStdString();
    return i;
}

}  // namespace

TEST(OutputOptionsBuilder, DefaultsGiveAviWithTheDialogsAudioAndRate)
{
    const OutputOptions o = BuildOutputOptions(TOutputChoices{}, Source(640, 480));
    EXPECT_EQ(o.extension, ".avi");
    EXPECT_EQ(o.audioChannels, 2);
    EXPECT_EQ(o.audioSampleRate, 48000);
    EXPECT_EQ(o.audioBitrate, 128000);
    EXPECT_EQ(o.videoBitrate, 1500000) << "Keep Original takes the source's overall bit rate";
    EXPECT_EQ(o.frameRate, "29.97");
    // -1 marks a value that is not set, as it does for channels and sample rate when their combos
    // stand at index 0.
    EXPECT_EQ(o.volume, -1);
    EXPECT_TRUE(o.frameSize.isEmpty());
    EXPECT_TRUE(o.aspect.isEmpty());
    EXPECT_TRUE(o.videoCodec.isEmpty());
    EXPECT_TRUE(o.audioCodec.isEmpty());
    EXPECT_TRUE(o.videoFilters.isEmpty());
    // 0 means no disc target; VCD gives 1 and DVD gives 3.
    EXPECT_EQ(o.target, 0);
    EXPECT_TRUE(o.disableSubtitles);
    EXPECT_TRUE(o.videoHook);
    EXPECT_EQ(o.hookBitsPerPixel, 32);
}

TEST(OutputOptionsBuilder, ExtensionOfEveryFormat)
{
    // Matched to FormatItems by position. The loop runs over FormatItems, so a new format needs
    // its entry here at the same place, or the index runs past the end of this list. The disc
    // names carry ntsc because Keep Original leads to that norm.
    const QStringList expected{".avi", ".mpg", ".mp4", ".wmv", ".mkv", ".mov", ".rm", ".3gp", ".flv", ".swf",
                               "_vcd_ntsc.mpg", "_dvd_ntsc.mpg"};
    for (int i = 0; i < FormatItems().size(); ++i)
        EXPECT_EQ(BuildOutputOptions(With(i), Source(640, 480)).extension, expected[i]) << FormatItems()[i].toStdString();
}

TEST(OutputOptionsBuilder, AspectKeepingPadding)
{
    // The size is the target picked in the combo, while frameSize is the picture inside the bars.
    // The aspect is the target's width divided by its height with up to 15 significant digits, so
    // 64 / 200 reads "0.32".
    struct Case {
        int sw, sh;
        QString size;
        QString frameSize;
        QString filter;  // empty: no pad filter
        QString aspect;
    };
    // In the rows with bars the picture is the target minus 4u and each bar is 2u, so both bars
    // are equal and the target is filled exactly. For 1080x1920 into 640x480, t = 270 and u = 370
    // div 4 = 92; the picture becomes 640 - 368 = 272 wide, not 270, with 184 on each side.
    const Case cases[] = {
        // Bars top and bottom: t = 360, u = 30.
        {1280, 720, "640x480 - vga", "640x360", "pad=640:480:0:60:black", "1.33333333333333"},
        // Bars left and right: t = 1024 > 720, u = (1280 - 900) div 4 = 95.
        {720, 576, "1280x720 - hd720", "900x720", "pad=1280:720:190:0:black", "1.77777777777778"},
        // Already at the target's aspect.
        {1920, 1080, "1280x720 - hd720", "1280x720", "", "1.77777777777778"},
        // Portrait source into a landscape target: bars left and right (t = 270, u = 92).
        {1080, 1920, "640x480 - vga", "272x480", "pad=640:480:184:0:black", "1.33333333333333"},
        // Portrait source into a still narrower target: bars top and bottom
        // (t = round(200 × 0.5) = 100 > 64, u = (200 - 128) div 4 = 18).
        {100, 200, "64x200", "64x128", "pad=64:200:0:36:black", "0.32"},
        // Unknown source size: the whole target, no pad.
        {0, 0, "640x480 - vga", "640x480", "", "1.33333333333333"},
    };
    for (const Case& c : cases) {
        TOutputChoices choices;
        // Searched directly and not through Index, because 64x200 is missing on purpose and -1 has
        // to lead to the other branch without a failure.
        const int size = FrameSizeItems().indexOf(c.size);
        if (size >= 0) {
            choices.FrameSize = size;
            const OutputOptions o = BuildOutputOptions(choices, Source(c.sw, c.sh));
            EXPECT_EQ(o.frameSize, c.frameSize) << c.size.toStdString();
            // An empty filter list joins to an empty text, which is how a row without bars is
            // matched.
            EXPECT_EQ(o.videoFilters.join(","), c.filter) << c.size.toStdString();
            EXPECT_EQ(o.aspect, c.aspect) << c.size.toStdString();
        } else {
            // A size no combo offers, checked on the padding rule itself.
            const TPadding p = AspectPadding(64, 200, c.sw, c.sh);
            // The target 64x200 and the offsets 36 and 0 are written out here and not read from
            // the row, so another size outside the combo would need its own numbers.
            EXPECT_EQ(QString("%1x%2").arg(p.PictureWidth).arg(p.PictureHeight), c.frameSize);
            EXPECT_EQ(p.Top, 36);
            EXPECT_EQ(p.Left, 0);
        }
    }
}

TEST(OutputOptionsBuilder, ChosenSizeReplacesTheAspectChoice)
{
    TOutputChoices c;
    c.Aspect = Index(AspectItems(), "16:9");
    EXPECT_EQ(BuildOutputOptions(c, Source(640, 480)).aspect, "16:9");
    // The 16:9 choice is still set at this point; the chosen size wins and the aspect becomes 640
    // / 480.
    c.FrameSize = Index(FrameSizeItems(), "640x480 - vga");
    EXPECT_EQ(BuildOutputOptions(c, Source(640, 480)).aspect, "1.33333333333333");
}

TEST(OutputOptionsBuilder, ContainerRules)
{
    // The sample rate is left at its default, which is 48000 for AVI, so the container has to
    // replace it.
    TOutputChoices flv = With(Index(FormatItems(), "FLV  (*.flv) Flash Video"));
    EXPECT_EQ(BuildOutputOptions(flv, Source(640, 480)).audioSampleRate, 22050) << "48000 is not for FLV";
    flv.SampleRate = Index(SampleRateItems(), "44100");
    EXPECT_EQ(BuildOutputOptions(flv, Source(640, 480)).audioSampleRate, 44100);
    flv.SampleRate = 0;
    EXPECT_EQ(BuildOutputOptions(flv, Source(640, 480)).audioSampleRate, 22050) << "unset is not allowed either";
    TOutputChoices swf = With(Index(FormatItems(), "SWF  (*.swf) ShockWave Flash"));
    swf.SampleRate = Index(SampleRateItems(), "8000");
    EXPECT_EQ(BuildOutputOptions(swf, Source(640, 480)).audioSampleRate, 22050);

    TOutputChoices rm = With(Index(FormatItems(), "RM   (*.rm) RealMedia"));
    // H264 is chosen to show that RealMedia overrides the encoder combo.
    rm.VideoEncoder = Index(VideoEncoderItems(), "H264");
    EXPECT_EQ(BuildOutputOptions(rm, Source(640, 480)).videoCodec, "rv20");
    // rv20 refuses sizes that are not multiples of 4: the nearest smaller one.
    EXPECT_EQ(BuildOutputOptions(rm, Source(640, 480)).frameSize, "") << "a fitting size stays the source's";
    // 854 div 4 = 213 and 213 × 4 = 852, while 480 already fits.
    EXPECT_EQ(BuildOutputOptions(rm, Source(480, 854)).frameSize, "480x852");
    rm.FrameSize = Index(FrameSizeItems(), "1366x768 - wxga");
    // 1366 is first cut to 1364. A 16:9 picture of that width is 767 rows high, and (768 - 767)
    // div 4 = 0, so no bars are added.
    const OutputOptions wxga = BuildOutputOptions(rm, Source(1280, 720));
    EXPECT_EQ(wxga.frameSize, "1364x768");
    EXPECT_TRUE(wxga.videoFilters.isEmpty()) << "1364x768 is within a row of 16:9";
    rm.FrameSize = Index(FrameSizeItems(), "640x480 - vga");
    // 480 × 480 / 854 gives 270, then (640 - 270) div 4 = 92 and a bar of 184.
    EXPECT_EQ(BuildOutputOptions(rm, Source(480, 854)).videoFilters.join(","), "pad=640:480:184:0:black");

    const OutputOptions wmv = BuildOutputOptions(With(Index(FormatItems(), "WMV  (*.wmv) Windows media video")), Source(640, 480));
    EXPECT_EQ(wmv.videoCodec, "wmv2");
    EXPECT_EQ(wmv.audioCodec, "wmav2");

    const OutputOptions mkv = BuildOutputOptions(With(Index(FormatItems(), "MKV  (*.mkv) Matroska video")), Source(640, 480));
    EXPECT_EQ(mkv.videoCodec, "libx264");
    EXPECT_EQ(mkv.videoPreset, "libx264-default");

    // 3GP replaces size and audio alike: the defaults would give two channels at 48000, and the
    // chosen size would be 640x480.
    TOutputChoices g = With(Index(FormatItems(), "3GP  (*.3gp) 3GPP file format"), Index(FrameSizeItems(), "640x480 - vga"));
    const OutputOptions gp = BuildOutputOptions(g, Source(640, 480));
    EXPECT_EQ(gp.audioChannels, 1);
    EXPECT_EQ(gp.audioSampleRate, 8000);
    EXPECT_EQ(gp.audioBitrate, 7400);
    EXPECT_EQ(gp.frameSize, "128x96") << "whatever size was chosen";
}

TEST(OutputOptionsBuilder, DiscTargetsWithTheirNormAndName)
{
    const int vcd = Index(FormatItems(), "VCD  (*.mpg) Video compact disc");
    const int dvd = Index(FormatItems(), "DVD  (*.vob) Video object");
    struct Case {
        int format;
        QString size;  // "" = Keep Original
        QString frameSize;
        // As the extensions show, 1 is pal, 2 is ntsc and 0 is auto, for a size that belongs to
        // neither norm.
        int norm;
        QString rate;
        int sampleRate;
        QString extension;
    };
    // Keep Original takes the full ntsc size without bars. For 352x288 the 16:9 picture is 198
    // high, u = 90 div 4 = 22, and 288 - 88 = 200 remains; for 720x576 it is 405, u = 42, and 576
    // - 168 = 408.
    const Case cases[] = {
        {vcd, "", "352x240", 2, "29.97", 44100, "_vcd_ntsc.mpg"},
        // The norm follows the chosen size; the 16:9 picture then gets its bars.
        {vcd, "352x288 - cif", "352x200", 1, "25", 44100, "_vcd_pal.mpg"},
        {dvd, "", "720x480", 2, "29.97", 48000, "_dvd_ntsc.mpg"},
        {dvd, "720x576 - PAL/SECAM", "720x408", 1, "25", 48000, "_dvd_pal.mpg"},
        {dvd, "1280x720 - hd720", "1280x720", 0, "29.97", 48000, "_dvd_auto.mpg"},
    };
    for (const Case& c : cases) {
        TOutputChoices choices = With(c.format, c.size.isEmpty() ? 0 : Index(FrameSizeItems(), c.size));
        choices.Norm = 1;  // the hidden choice never counts
        // Another choice the disc overrules: VCD stays at 44100 and DVD at 48000.
        choices.SampleRate = Index(SampleRateItems(), "22050");
        const OutputOptions o = BuildOutputOptions(choices, Source(1280, 720));
        EXPECT_EQ(o.target, c.format == vcd ? 1 : 3);
        EXPECT_EQ(o.frameSize, c.frameSize) << c.extension.toStdString();
        EXPECT_EQ(o.norm, c.norm) << c.extension.toStdString();
        EXPECT_EQ(o.defaultNorm, 2);
        EXPECT_EQ(o.frameRate, c.rate) << c.extension.toStdString();
        EXPECT_EQ(o.audioSampleRate, c.sampleRate);
        EXPECT_EQ(o.extension, c.extension);
    }
}

TEST(OutputOptionsBuilder, BitRatesWithTheirFallbacks)
{
    TOutputChoices c;
    // Index 0 takes the audio rate from the source, so its text and the fallback come into play.
    c.AudioBitrate = 0;
    OutputOptions o = BuildOutputOptions(c, Source(640, 480, "N/A", "-"));
    EXPECT_EQ(o.videoBitrate, 200000);
    EXPECT_EQ(o.audioBitrate, 64000);
    o = BuildOutputOptions(c, Source(640, 480, "12.5", "96"));
    EXPECT_EQ(o.videoBitrate, 200000) << "only a whole number counts";
    EXPECT_EQ(o.audioBitrate, 96000);
    // A chosen rate wins, and the unreadable source texts no longer matter: 2500 becomes 2500000.
    c.VideoBitrate = Index(VideoBitrateItems(), "2500");
    c.AudioBitrate = Index(AudioBitrateItems(), "320");
    o = BuildOutputOptions(c, Source(640, 480, "N/A", "-"));
    EXPECT_EQ(o.videoBitrate, 2500000);
    EXPECT_EQ(o.audioBitrate, 320000);
}

TEST(OutputOptionsBuilder, CodecsChannelsRatesAndVolume)
{
    struct Case {
        QString video, audio;
        QString vcodec, vtag, vpreset, acodec;
    };
    // Auto and MPEG4 both leave the video codec empty. DivX shares the mpeg4 codec and is told
    // apart by its tag, and only H264 brings a preset.
    const Case cases[] = {
        {"Auto", "Auto", "", "", "", ""},
        {"DivX", "AAC", "mpeg4", "DIVX", "", "libfaac"},
        {"XviD", "AC3", "libxvid", "", "", "ac3"},
        {"H264", "FLAC", "libx264", "", "libx264-default", "flac"},
        {"MPEG4", "MP3", "", "", "", "libmp3lame"},
    };
    for (const Case& k : cases) {
        TOutputChoices c;
        c.VideoEncoder = Index(VideoEncoderItems(), k.video);
        c.AudioEncoder = Index(AudioEncoderItems(), k.audio);
        const OutputOptions o = BuildOutputOptions(c, Source(640, 480));
        EXPECT_EQ(o.videoCodec, k.vcodec);
        EXPECT_EQ(o.videoTag, k.vtag);
        EXPECT_EQ(o.videoPreset, k.vpreset);
        EXPECT_EQ(o.audioCodec, k.acodec);
    }
    TOutputChoices c;
    // Position in the combo against channel count, with index 0 leaving the count unset.
    const int channels[] = {-1, 1, 2, 6};
    for (int i = 0; i < 4; ++i) {
        c.AudioChannels = i;
        EXPECT_EQ(BuildOutputOptions(c, Source(640, 480)).audioChannels, channels[i]);
    }
    c.SampleRate = 0;
    c.FrameRate = 0;
    c.Volume = Index(VolumeItems(), "50");
    const OutputOptions o = BuildOutputOptions(c, Source(640, 480));
    EXPECT_EQ(o.audioSampleRate, -1);
    EXPECT_TRUE(o.frameRate.isEmpty());
    EXPECT_EQ(o.volume, 50);
    c.FrameRate = Index(FrameRateItems(), "23.97");
    EXPECT_EQ(BuildOutputOptions(c, Source(640, 480)).frameRate, "23.97");
}

TEST(OutputFileName, NeverAnExistingFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path();  // without its trailing "/"
    const QString source = dir.path() + "/src/movie.avi";
    EXPECT_EQ(OutputFileName(source, true, folder, ".avi"), dir.path() + "/movie_(new).avi");
    EXPECT_EQ(OutputFileName(source, false, folder, ".avi"), dir.path() + "/src/movie_(new).avi");
    // Each pass creates the very name the previous call returned, so the next call has to move on
    // from _(new) to _(new_1) and then to _(new_2).
    for (const char* name : {"/movie_(new).avi", "/movie_(new_1).avi"}) {
        QFile f(dir.path() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(OutputFileName(source, true, folder, ".avi"),
                  dir.path() + (QString(name) == "/movie_(new).avi" ? "/movie_(new_1).avi" : "/movie_(new_2).avi"));
    }
    // Only the last extension is cut, so "clip.2020" survives. The disc suffix is added whole,
    // after the "_(new)" mark.
    EXPECT_EQ(OutputFileName("/a/b/clip.2020.mp4", false, folder, "_dvd_ntsc.mpg"), "/a/b/clip.2020_(new)_dvd_ntsc.mpg");
}
