// The option builder: one entry in, the task's settings out, against the
// cases the converter is known by.
#include "converter/option_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives back an entry the builder accepts: "Done" as the state or "---" as the profile name would
// yield no settings at all. Encoders, rates and clip fields keep TTree's own defaults, so a test
// sets just the ones it is about.
TTree Entry(const QString& ext, int outW, int outH, int srcW = 640, int srcH = 480)
{
    TTree e;
    e.SourcePath = QStringLiteral("/videos/clip.avi");
    // The output name follows InputPath, as the unique-names test shows by changing it alone,
    // while BuildInputOptions reports SourcePath as its file name.
    e.InputPath = e.SourcePath;
    e.ProfileName = QStringLiteral("Some Profile");
    e.State = QStringLiteral("Ready");
    e.ItemId = 7;
    e.FileExt = ext;
    e.OutWidth = outW;
    e.OutHeight = outH;
    e.SourceWidth = srcW;
    e.SourceHeight = srcH;
    e.AspectRatio = QStringLiteral("Auto");
    return e;
}

// Output names depend on which files already exist, so the tests get a real temporary folder. It
// goes away with the fixture, and files made in one test can't change the names in another.
struct Fixture {
    QTemporaryDir dir;
    TBuildSettings settings;
    Fixture()
    {
        settings.OutputFolder = dir.path();
        settings.ProgramFolder = dir.path() + QStringLiteral("/prog");
    }
    // Uses the settings as they stand at the call, so a flag changed by a test counts from the
    // next build on. An empty result is a failure here; tests that expect one call
    // BuildOutputOptions directly.
    OutputOptions Build(const TTree& e) const
    {
        auto o = BuildOutputOptions(e, settings);
        EXPECT_TRUE(o.has_value());
        // ASSERT can't be used in a function that returns a value, so an empty result falls back
        // to default options and the test goes on.
        return o.value_or(OutputOptions{});
    }
};

}  // namespace

TEST(OptionBuilder, LetterboxAndPillarbox)
{
    // size is the scaled picture without its pads; aspect is width over height of the whole output
    // frame.
    struct Case {
        int srcW, srcH, outW, outH;
        const char* size;
        int top, bottom, left, right;
        const char* aspect;
    };
    // The source is scaled to fit the output and the rest is split in two. First row: 640 * 1080 /
    // 1920 = 360 lines, 480 - 360 = 120 left, 60 above and 60 below. Second row: 480 * 480 / 640 =
    // 360 columns, 280 left, 140 on each side. Last row: the fit gives 720 lines with 10 left;
    // half is 5, taken down to 4, and the picture becomes 730 - 8 = 722 so that picture and pads
    // still fill the frame.
    const Case cases[] = {
        {1920, 1080, 640, 480, "640x360", 60, 60, 0, 0, "1.33333333333333"},
        {480, 640, 640, 480, "360x480", 0, 0, 140, 140, "1.33333333333333"},
        // Wider than the frame the other way round: a 4:3 source in a tall frame.
        {640, 480, 480, 640, "480x360", 140, 140, 0, 0, "0.75"},
        // A tall source in a taller frame: pillarbox on the narrow side.
        {300, 1000, 480, 640, "192x640", 0, 0, 144, 144, "0.75"},
        // Same proportions: no pads.
        {1920, 1080, 1280, 720, "1280x720", 0, 0, 0, 0, "1.77777777777778"},
        // An odd difference: the half-pad is the even number below half.
        {1920, 1080, 1280, 730, "1280x722", 4, 4, 0, 0, "1.75342465753425"},
    };
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcW << "x" << c.srcH << " -> " << c.outW << "x" << c.outH);
        const OutputOptions o = f.Build(Entry(QStringLiteral(".avi"), c.outW, c.outH, c.srcW, c.srcH));
        EXPECT_EQ(o.frameSize.toStdString(), c.size);
        EXPECT_EQ(o.padTop, c.top);
        EXPECT_EQ(o.padBottom, c.bottom);
        EXPECT_EQ(o.padLeft, c.left);
        EXPECT_EQ(o.padRight, c.right);
        EXPECT_EQ(o.padColor, 0);
        EXPECT_EQ(o.aspect.toStdString(), c.aspect);
    }

    // A chosen aspect: no pads, size and aspect as set.
    TTree e = Entry(QStringLiteral(".avi"), 640, 480, 1920, 1080);
    // The same sizes gave 60-line pads under "Auto" in the first row above; with an aspect set,
    // the picture takes the full frame.
    e.AspectRatio = QStringLiteral("16:9");
    const OutputOptions o = f.Build(e);
    EXPECT_EQ(o.frameSize, QStringLiteral("640x480"));
    EXPECT_EQ(o.aspect, QStringLiteral("16:9"));
    EXPECT_EQ(o.padTop + o.padBottom + o.padLeft + o.padRight, 0);
}

TEST(OptionBuilder, CropCountsAsTheSourceSizeAndWritesItsLines)
{
    Fixture f;
    TTree e = Entry(QStringLiteral(".avi"), 640, 480, 1920, 1080);
    e.CropOn = true;
    // The edges are positions in the source: 1680 - 240 = 1440 wide, 1080 high. That is already
    // 4:3, so no pads are needed, where the uncropped source would get 60 lines above and below.
    e.CropEdges = {240, 1680, 0, 1080};  // left, right, top, bottom: a 1440 x 1080 (4:3) middle
    const OutputOptions o = f.Build(e);
    // These are amounts cut from each side, not positions: right is 1920 - 1680 = 240 and bottom
    // is 1080 - 1080 = 0. Sides with nothing to cut are still written, and the last line has its
    // line break too.
    EXPECT_EQ(o.extraOptions, QStringLiteral("croptop=0\r\ncropbottom=0\r\ncropleft=240\r\ncropright=240\r\n"));
    EXPECT_EQ(o.frameSize, QStringLiteral("640x480"));
    EXPECT_EQ(o.padTop + o.padBottom + o.padLeft + o.padRight, 0);
    CropEdges edges;
    ASSERT_TRUE(ParseCropLines(o.extraOptions, &edges).Ok());
    EXPECT_EQ(edges.left, 240);
    EXPECT_EQ(edges.right, 240);
}

TEST(OptionBuilder, EncoderNames)
{
    struct Case {
        const char* venc;
        const char* aenc;
        const char* vcodec;
        const char* acodec;
        const char* vtag;
        const char* vpre;
    };
    // x264 and H264 both lead to libx264 and are the rows that bring a preset; DivX is the row
    // that brings a tag. "Default" and an empty name alike leave the codec empty.
    const Case cases[] = {
        {"DivX", "MP3", "mpeg4", "libmp3lame", "DIVX", ""},
        {"xvid", "aac", "libxvid", "libfaac", "", ""},
        {"WMV3", "wma7", "wmv2", "wmav2", "", ""},
        {"x264", "ac3", "libx264", "ac3", "", "libx264-default"},
        {"H264", "flac", "libx264", "flac", "", "libx264-default"},
        {"mpeg2video", "mp2a", "mpeg2video", "mp2", "", ""},
        {"Default", "Default", "", "", "", ""},
        {"", "", "", "", "", ""},
    };
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venc);
        TTree e = Entry(QStringLiteral(".avi"), 640, 480);
        e.VideoEncoder = QString::fromLatin1(c.venc);
        e.AudioEncoder = QString::fromLatin1(c.aenc);
        const OutputOptions o = f.Build(e);
        EXPECT_EQ(o.videoCodec.toStdString(), c.vcodec);
        EXPECT_EQ(o.audioCodec.toStdString(), c.acodec);
        EXPECT_EQ(o.videoTag.toStdString(), c.vtag);
        EXPECT_EQ(o.videoPreset.toStdString(), c.vpre);
    }
}

TEST(OptionBuilder, ContainerRules)
{
    struct Case {
        const char* name;
        const char* ext;
        int outW, outH;
        const char* venc;
        const char* aenc;
        // 0 means the entry sets no rate; in the expected numbers below, -1 means the option stays
        // unset.
        int64_t sampleRate, audioBitrate;
        const char* profile;
        const char* formatTag;
        // expected
        const char* vcodec;
        const char* acodec;
        const char* format;
        int ar, ac;
        int64_t ab;
        const char* suffix;
        // True for the two rows with a 0 x 0 output, which have no picture to encode.
        bool vn;
    };
    // flv turns 48000 or no rate into 22050 but keeps 44100, as swf keeps 11025. Either a PSP
    // profile name or a PS3 format tag selects the psp format. An mp4 with a video encoder but no
    // audio encoder gets libfaac; with neither, nothing is filled in. wmv fills empty encoders and
    // respects chosen ones, while mkv replaces even a chosen mpeg4 by libx264.
    const Case cases[] = {
        {"flv 48000", ".flv", 320, 240, "", "", 48000, 64000, "FLV", "", "", "", "", 22050, -1, 64000, ".flv", false},
        {"flv unset", ".FLV", 320, 240, "", "", 0, 0, "FLV", "", "", "", "", 22050, -1, -1, ".flv", false},
        {"flv 44100", ".flv", 320, 240, "", "", 44100, 0, "FLV", "", "", "", "", 44100, -1, -1, ".flv", false},
        {"swf 11025", ".swf", 320, 240, "", "", 11025, 0, "SWF", "", "", "", "", 11025, -1, -1, ".swf", false},
        {"psp by name", ".mp4", 320, 240, "mpeg4", "aac", 0, 0, "PSP MPEG-4", "", "mpeg4", "libfaac", "psp", -1, -1, -1, ".mp4", false},
        {"ps3 tag", ".mp4", 320, 240, "", "", 0, 0, "Other", "PS3 ", "", "", "psp", -1, -1, -1, ".mp4", false},
        {"mp4 no video encoder", ".mp4", 320, 240, "", "", 0, 0, "Other", "", "", "", "", -1, -1, -1, ".mp4", false},
        {"mp4 no audio encoder", ".mp4", 320, 240, "mpeg4", "", 0, 0, "Other", "", "mpeg4", "libfaac", "", -1, -1, -1, ".mp4", false},
        {"rm10", ".rm10", 320, 240, "", "", 0, 0, "Real", "", "rv10", "", "", -1, -1, -1, "_rv10.rm", false},
        {"rm20", ".RM20", 320, 240, "", "", 0, 0, "Real", "", "rv20", "", "", -1, -1, -1, "_rv20.rm", false},
        {"wmv", ".wmv", 320, 240, "", "", 0, 0, "WMV", "", "wmv2", "wmav2", "", -1, -1, -1, ".wmv", false},
        {"wmv chosen", ".wmv", 320, 240, "msmpeg4", "mp3", 0, 0, "WMV", "", "msmpeg4", "libmp3lame", "", -1, -1, -1, ".wmv", false},
        {"mkv", ".mkv", 320, 240, "mpeg4", "", 0, 0, "MKV", "", "libx264", "", "", -1, -1, -1, ".mkv", false},
        {"wma", ".wma", 0, 0, "", "", 0, 0, "WMA", "", "", "wmav2", "", -1, -1, -1, ".wma", true},
        {"3gp h263 176x144", ".3gp", 176, 144, "h263", "aac", 22050, 32000, "3GP", "", "h263", "libfaac", "", 8000, 1, 12200, ".3gp", false},
        {"3gp h263 low rate", ".3gp", 176, 144, "h263", "aac", 22050, 10000, "3GP", "", "h263", "libfaac", "", 8000, 1, 10000, ".3gp", false},
        {"3gp h263 320x240", ".3gp", 320, 240, "h263", "aac", 22050, 32000, "3GP", "", "mpeg4", "libfaac", "", 44100, -1, 128000, ".3gp", false},
        {"3g2 mpeg4", ".3g2", 176, 144, "mpeg4", "aac", 22050, 32000, "3G2", "", "mpeg4", "libfaac", "", 22050, -1, 32000, ".3g2", false},
        {"mpg1", ".mpg", 352, 240, "", "", 0, 0, "MPEG", "MPG1", "mpeg1video", "", "", -1, -1, -1, ".mpg", false},
        {"mpg2", ".mpg", 720, 480, "", "", 0, 0, "MPEG", "mpg2", "mpeg2video", "", "", -1, -1, -1, ".mpg", false},
        {"audio only", ".mp3", 0, 0, "", "mp3", 44100, 128000, "MP3", "", "", "libmp3lame", "", 44100, -1, 128000, ".mp3", true},
    };
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTree e = Entry(QString::fromLatin1(c.ext), c.outW, c.outH);
        e.VideoEncoder = QString::fromLatin1(c.venc);
        e.AudioEncoder = QString::fromLatin1(c.aenc);
        e.SampleRate = c.sampleRate;
        e.AudioBitrate = c.audioBitrate;
        e.ProfileName = QString::fromLatin1(c.profile);
        e.FormatTag = QString::fromLatin1(c.formatTag);
        const OutputOptions o = f.Build(e);
        EXPECT_EQ(o.videoCodec.toStdString(), c.vcodec);
        EXPECT_EQ(o.audioCodec.toStdString(), c.acodec);
        EXPECT_EQ(o.format.toStdString(), c.format);
        // 3gp with h263 is the strictest case. At 176x144 the sound becomes 8000 and mono, with
        // the bitrate held to 12200: 32000 comes down to it, 10000 stays. At 320x240 the codec
        // changes to mpeg4 and the sound to 44100 and 128000, whatever the entry asked for.
        EXPECT_EQ(o.audioSampleRate, c.ar);
        EXPECT_EQ(o.audioChannels, c.ac);
        EXPECT_EQ(o.audioBitrate, c.ab);
        EXPECT_EQ(o.extension.toStdString(), c.suffix);
        // Three flv rows expect the same name: no output file is created between the builds, so
        // the plain "(new)" stays free.
        EXPECT_TRUE(o.fileName.endsWith(QStringLiteral("clip_(new)") + QString::fromLatin1(c.suffix)))
            << o.fileName.toStdString();
        EXPECT_EQ(o.disableVideo, c.vn);
        EXPECT_TRUE(o.disableSubtitles);
    }
}

TEST(OptionBuilder, DvdTargetByHeight)
{
    struct Case {
        int w, h;
        int target, norm;
        const char* rate;
    };
    // The height decides: 480 and 576 bring a norm and its frame rate, 288 gets the target but no
    // norm or rate, and 720 gets none of them.
    const Case cases[] = {{720, 480, 3, 2, "29.97"}, {720, 576, 3, 1, "25"}, {352, 288, 3, 0, ""},
                          {1280, 720, 0, 0, ""}};
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        TTree e = Entry(QStringLiteral(".vob"), c.w, c.h);
        const OutputOptions o = f.Build(e);
        EXPECT_EQ(o.target, c.target);
        EXPECT_EQ(o.norm, c.norm);
        EXPECT_EQ(o.defaultNorm, 2);
        EXPECT_EQ(o.frameRate.toStdString(), c.rate);
    }
}

TEST(OptionBuilder, SettingsTakenOverAndLeftUnset)
{
    Fixture f;
    TTree e = Entry(QStringLiteral(".avi"), 640, 480);
    e.Channels = 2;
    e.Volume = 128;
    e.SampleRate = 44100;
    e.FrameRate = 29.97;
    e.VideoBitrate = 800000;
    e.AudioBitrate = 128000;
    e.Norm = 1;
    OutputOptions o = f.Build(e);
    EXPECT_EQ(o.audioChannels, 2);
    EXPECT_EQ(o.volume, 128);
    EXPECT_EQ(o.audioSampleRate, 44100);
    EXPECT_EQ(o.frameRate, QStringLiteral("29.97"));
    EXPECT_EQ(o.videoBitrate, 800000);
    EXPECT_EQ(o.audioBitrate, 128000);
    EXPECT_EQ(o.norm, 1);
    EXPECT_EQ(o.tag, QStringLiteral("7"));
    EXPECT_EQ(o.hookBitsPerPixel, 24);

    TTree bare = Entry(QStringLiteral(".avi"), 640, 480);
    // 9 is not a norm the builder takes, so it comes out as 0. The settings left alone come out as
    // -1 or empty.
    bare.Norm = 9;
    o = f.Build(bare);
    EXPECT_EQ(o.audioChannels, -1);
    EXPECT_EQ(o.volume, -1);
    EXPECT_EQ(o.audioSampleRate, -1);
    EXPECT_TRUE(o.frameRate.isEmpty());
    EXPECT_EQ(o.videoBitrate, -1);
    EXPECT_EQ(o.norm, 0);
    EXPECT_FALSE(o.videoHook);
    EXPECT_EQ(o.startTime, -1);
    EXPECT_EQ(o.recordingTime, -1);
}

TEST(OptionBuilder, NoSettingsWithoutProfileOrWhenDone)
{
    Fixture f;
    TTree e = Entry(QStringLiteral(".avi"), 640, 480);
    e.State = QStringLiteral("Done");
    EXPECT_FALSE(BuildOutputOptions(e, f.settings).has_value());
    // Back to "Ready", so that the next empty result comes from the profile name alone.
    e.State = QStringLiteral("Ready");
    e.ProfileName = QStringLiteral("---");
    EXPECT_FALSE(BuildOutputOptions(e, f.settings).has_value());
}

TEST(OptionBuilder, ClipByClipMode)
{
    Fixture f;
    TTree e = Entry(QStringLiteral(".avi"), 640, 480);
    e.ClipOn = true;
    e.ClipStart = 2000000;
    e.ClipEnd = 5500000;

    OutputOptions o = f.Build(e);  // "Accuracy": both on the output
    EXPECT_EQ(o.startTime, 2000000);
    // The output takes a length, not an end: 5500000 - 2000000 = 3500000.
    EXPECT_EQ(o.recordingTime, 3500000);
    EXPECT_EQ(BuildInputOptions(e, f.settings).startTime, -1);

    f.settings.ClipAccuracy = false;  // "Speed": the start on the input
    o = f.Build(e);
    EXPECT_EQ(o.startTime, -1);
    // The length stays on the output in both modes; just the start changes sides.
    EXPECT_EQ(o.recordingTime, 3500000);
    EXPECT_EQ(BuildInputOptions(e, f.settings).startTime, 2000000);
}

TEST(OptionBuilder, InputsWithSoundExtensionsIgnoreTheirPicture)
{
    const TBuildSettings settings;
    struct Case {
        const char* file;
        bool soundOnly;
    };
    // Case does not matter in the extension ("song.MP3" counts as sound), and a name without one
    // keeps its picture.
    const Case cases[] = {{"/a/song.MP3", true}, {"/a/x.flac", true}, {"/a/x.aiff", true}, {"/a/x.m", true},
                          {"/a/x.mp4", false}, {"/a/x.avi", false}, {"/a/noext", false}};
    for (const Case& c : cases) {
        TTree e;
        e.SourcePath = QString::fromLatin1(c.file);
        const InputOptions in = BuildInputOptions(e, settings);
        EXPECT_EQ(in.fileName, e.SourcePath);
        EXPECT_TRUE(in.format.isEmpty());
        EXPECT_EQ(in.extraOptions == QStringLiteral("vn=1"), c.soundOnly) << c.file;
    }
}

TEST(OptionBuilder, OutputNamesAreUniqueAndPiecesGoToMerge)
{
    Fixture f;
    TTree a = Entry(QStringLiteral(".mp4"), 640, 480);
    a.InputPath = QStringLiteral("/one/holiday.avi");
    TTree b = a;
    b.InputPath = QStringLiteral("/two/holiday.mkv");
    const QString first = f.Build(a).fileName;
    EXPECT_EQ(first, QDir(f.dir.path()).filePath(QStringLiteral("holiday_(new).mp4")));
    // The empty file is what makes the name taken: without it the second build would get
    // "holiday_(new).mp4" again. The unnamed QFile closes at the end of the statement, and the
    // file stays on disk.
    QFile(first).open(QIODevice::WriteOnly);  // the job creates it when the output is set
    EXPECT_EQ(f.Build(b).fileName, QDir(f.dir.path()).filePath(QStringLiteral("holiday_(new_1).mp4")));

    TTree piece = a;
    piece.MergeEntry = true;
    // A piece ignores the input's name as well as the output folder: its base name is fixed and
    // its place is below ProgramFolder.
    EXPECT_EQ(f.Build(piece).fileName, f.settings.ProgramFolder + QStringLiteral("/Merge/Merge_Temp_(new).mp4"));

    // A group named like a file keeps its whole name.
    TTree group = a;
    group.InputPath = QStringLiteral("Holiday");
    EXPECT_EQ(f.Build(group).fileName, QDir(f.dir.path()).filePath(QStringLiteral("Holiday_(new).mp4")));
}

TEST(OptionBuilder, HookOnlyWithEffectsAndNeverInTheJoin)
{
    Fixture f;
    TTree e = Entry(QStringLiteral(".avi"), 640, 480);
    EXPECT_FALSE(f.Build(e).videoHook);
    e.EffectOn = true;
    EXPECT_TRUE(f.Build(e).videoHook);

    // EffectOn is still set from above, so it is the join that keeps the hook off.
    f.settings.JoinPhase = true;
    f.settings.JoinInputs = true;
    // Unlike "16:9", this "1" is not handed on as written: the output gets its frame's own ratio,
    // 640 / 480.
    e.AspectRatio = QStringLiteral("1");
    const OutputOptions o = f.Build(e);
    EXPECT_FALSE(o.videoHook);
    EXPECT_TRUE(o.joinInputs);
    EXPECT_EQ(o.aspect, QStringLiteral("1.33333333333333"));
}
