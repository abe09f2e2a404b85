// The option texts and their translation into FFmpeg settings, without
// running a conversion: rates, sizes, crop lines, -target with its norms,
// encoder replacements and the errors for options an encoder refuses.
#include "media/option_plan.h"
#include "media/output_options.h"

#include <gtest/gtest.h>

namespace {

// Checks option handling in two layers. The first tests call the text parsers directly and compare
// their return value and output arguments. The later ones fill OutputOptions, pair them with a
// made-up input description from Source, and read the finished OptionPlan. Plans expected to
// succeed mostly go through Plan, which records a test failure on an error; refusals and cases
// with input options call BuildOptionPlan itself. Encoders and muxers are compared by their FFmpeg
// names, so the linked FFmpeg must provide the ones named here, libx264 and libmp3lame among them.
TEST(EncoderOptionTexts, FrameRates)
{
    // Decimal NTSC-style rates must become exact fractions over 1001: "23.97" and "23.976" both
    // give 24000/1001. Other decimals are taken over 1000 and not reduced, so "12.5" is
    // 12500/1000; numerator and denominator are compared separately, and 25/2 would fail.
    const struct {
        const char* text;
        int num, den;
    } good[] = {{"25", 25, 1},         {"29.97", 30000, 1001}, {"23.97", 24000, 1001}, {"23.976", 24000, 1001},
                {"30000/1001", 30000, 1001}, {"12", 12, 1},   {"59.94", 60000, 1001},  {"12.5", 12500, 1000}};
    for (const auto& g : good) {
        int n = 0, d = 0;
        ASSERT_TRUE(ParseFrameRateText(QString::fromLatin1(g.text), &n, &d)) << g.text;
        EXPECT_EQ(n, g.num) << g.text;
        EXPECT_EQ(d, g.den) << g.text;
    }
    // Zero and negative rates, a zero or negative denominator, and text that is no number must be
    // refused.
    for (const char* bad : {"", "0", "-25", "abc", "25/0", "1/-3"}) {
        int n = 0, d = 0;
        EXPECT_FALSE(ParseFrameRateText(QString::fromLatin1(bad), &n, &d)) << bad;
    }
}

TEST(EncoderOptionTexts, SizesAspectsAndCropLines)
{
    int w = 0, h = 0;
    EXPECT_TRUE(ParseFrameSizeText(QStringLiteral("640x480"), &w, &h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // Both sides must be above zero, and a label such as "Keep Original" has to come back as false
    // instead of some default size.
    EXPECT_FALSE(ParseFrameSizeText(QStringLiteral("640x0"), &w, &h));
    EXPECT_FALSE(ParseFrameSizeText(QStringLiteral("Keep Original"), &w, &h));

    double a = 0;
    EXPECT_TRUE(ParseAspectText(QStringLiteral("16:9"), &a));
    EXPECT_DOUBLE_EQ(a, 16.0 / 9.0);
    // A plain decimal is accepted besides the w:h form. The text has only 14 decimals, so it is
    // compared with a tolerance and not as an exact double.
    EXPECT_TRUE(ParseAspectText(QStringLiteral("1.33333333333333"), &a));
    EXPECT_NEAR(a, 4.0 / 3.0, 1e-9);
    EXPECT_FALSE(ParseAspectText(QStringLiteral("4:0"), &a));

    CropEdges e;
    ASSERT_TRUE(ParseCropLines(QStringLiteral("croptop=10\r\ncropbottom=20\r\ncropleft=4\r\ncropright=6\r\n"), &e).Ok());
    EXPECT_EQ(e.top, 10);
    EXPECT_EQ(e.bottom, 20);
    EXPECT_EQ(e.left, 4);
    EXPECT_EQ(e.right, 6);
    // Reuses e from the successful parse, so the 10 still in top shows that a refused text does
    // not write its values. The message has to name the offending key.
    const MediaError error = ParseCropLines(QStringLiteral("croptop=-3\r\n"), &e);
    EXPECT_TRUE(error.message.contains(QStringLiteral("croptop"))) << error.message.toStdString();
    EXPECT_EQ(e.top, 10);  // untouched
    // The value is found even though the text has no line end after it.
    EXPECT_EQ(OptionLineValue(QStringLiteral("vn=1"), QStringLiteral("vn")), QStringLiteral("1"));
}

// Describes an input without opening one. Sound is fixed at 44100 Hz stereo, so a plan with
// another sample rate must have got it from the options; tests vary only size and frame rate, or
// clear a stream flag afterwards.
OptionSource Source(int w, int h, AVRational fps)
{
    OptionSource s;
    s.hasVideo = true;
    s.hasAudio = true;
    s.width = w;
    s.height = h;
    s.pixFmt = AV_PIX_FMT_YUV420P;
    s.frameRate = fps;
    s.sampleRate = 44100;
    s.channels = 2;
    s.sampleFmt = AV_SAMPLE_FMT_FLTP;
    s.videoCodec = AV_CODEC_ID_MPEG4;
    s.audioCodec = AV_CODEC_ID_MP3;
    return s;
}

// For options that must be accepted. gtest's ASSERT macros need a void function, so a failure here
// is only recorded and the plan is returned all the same.
OptionPlan Plan(const OutputOptions& out, const OptionSource& src, QString* error = nullptr)
{
    OptionPlan plan;
    const MediaError e = BuildOptionPlan(out, InputOptions{}, src, &plan);
    EXPECT_TRUE(e.Ok()) << e.message.toStdString();
    if (error)
        *error = e.message;
    return plan;
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Norm 1 means 720x576 at 25 fps, norm 2 means 720x480 at 30000/1001. A source at 25, 30000/1001
// or 24000/1001 fps decides the norm by itself, even against defaultNorm; 15 fps fits neither, so
// defaultNorm decides.
TEST(EncoderOptionPlan, TargetNormFollowsTheFrameRateThenTheFallback)
{
    OutputOptions dvd;
    dvd.fileName = QStringLiteral("/tmp/x_dvd_auto.mpg");
    dvd.target = 3;
    const struct {
        AVRational fps;
        int defaultNorm;
        int norm;
        const char* size;
        AVRational rate;
    } cases[] = {
        {{25, 1}, 2, 1, "scale=720:576", {25, 1}},
        {{30000, 1001}, 1, 2, "scale=720:480", {30000, 1001}},
        {{24000, 1001}, 1, 2, "scale=720:480", {30000, 1001}},
        {{15, 1}, 1, 1, "scale=720:576", {25, 1}},
        {{15, 1}, 2, 2, "scale=720:480", {30000, 1001}},
    };
    for (const auto& c : cases) {
        dvd.defaultNorm = c.defaultNorm;
        const OptionPlan p = Plan(dvd, Source(320, 240, c.fps));
        EXPECT_EQ(p.norm, c.norm);
        EXPECT_TRUE(Contains(p.videoFilter, c.size)) << p.videoFilter;
        // av_cmp_q compares values, so an equal rate written with other terms would pass too.
        EXPECT_EQ(av_cmp_q(p.frameRate, c.rate), 0);
        EXPECT_STREQ(p.muxer->name, "dvd");
        EXPECT_STREQ(p.videoEncoder->name, "mpeg2video");
        EXPECT_STREQ(p.audioEncoder->name, "ac3");
        EXPECT_EQ(p.sampleRate, 48000);
        // Both lengths come to about 0.6 s: 15 frames at 25 fps, 18 frames at 30000/1001.
        EXPECT_EQ(p.gop, c.norm == 1 ? 15 : 18);
        EXPECT_EQ(p.maxRate, 9000000);
        // 224 * 1024 * 8 bits.
        EXPECT_EQ(p.bufSize, 1835008);
        EXPECT_EQ(p.packetSize, 2048);
        EXPECT_EQ(p.pixFmt, AV_PIX_FMT_YUV420P);
    }
    // An explicit norm and explicit settings win over the target's defaults.
    dvd.norm = 2;
    dvd.frameSize = QStringLiteral("1280x720");
    dvd.frameRate = QStringLiteral("25");
    // A 25 fps source alone would select norm 1, as the first row above shows, so norm 2 here can
    // only come from the explicit setting. Size and rate likewise differ from norm 2's 720x480 and
    // 30000/1001.
    const OptionPlan p = Plan(dvd, Source(320, 240, {25, 1}));
    EXPECT_EQ(p.norm, 2);
    EXPECT_TRUE(Contains(p.videoFilter, "scale=1280:720")) << p.videoFilter;
    EXPECT_EQ(av_cmp_q(p.frameRate, AVRational{25, 1}), 0);
}

TEST(EncoderOptionPlan, VcdKeepsItsConstantBitRate)
{
    OutputOptions vcd;
    vcd.fileName = QStringLiteral("/tmp/x_vcd_ntsc.mpg");
    vcd.target = 1;
    vcd.norm = 2;
    vcd.videoBitrate = 4000000;  // the mpeg1video encoder refuses anything but 1150 kbit/s here
    vcd.audioBitrate = 128000;
    const OptionPlan p = Plan(vcd, Source(640, 480, {25, 1}));
    EXPECT_STREQ(p.muxer->name, "vcd");
    // The requested 4000000 is overridden, and the minimum rate equals the target rate. The
    // requested audio bit rate, in contrast, is kept.
    EXPECT_EQ(p.videoBitrate, 1150000);
    EXPECT_EQ(p.minRate, 1150000);
    EXPECT_EQ(p.audioBitrate, 128000);
    EXPECT_EQ(p.sampleRate, 44100);
    EXPECT_EQ(p.channelLayout.nb_channels, 2);
    EXPECT_EQ(p.packetSize, 2324);
    // The options are key and value pairs whose order does not matter here; |= keeps a match found
    // in an earlier round.
    bool muxrate = false, preload = false;
    for (const auto& [k, v] : p.muxerOptions) {
        muxrate |= k == "muxrate" && v == "1411200";
        preload |= k == "preload" && v == "440000";
    }
    EXPECT_TRUE(muxrate);
    EXPECT_TRUE(preload);
}

TEST(EncoderOptionPlan, ReplacementsDefaultsAndFilters)
{
    OutputOptions o;
    o.fileName = QStringLiteral("/tmp/x.mp4");
    // libfaac is a replaced name: the plan must come back with FFmpeg's own aac encoder.
    o.audioCodec = QStringLiteral("libfaac");
    o.videoCodec = QStringLiteral("libx264");
    // The preset name is translated into x264's own option, preset=medium, expected as the last
    // codec option.
    o.videoPreset = QStringLiteral("libx264-default");
    // Volume counts in 256ths: 128 / 256 gives the 0.500000 checked below.
    o.volume = 128;
    o.frameSize = QStringLiteral("640x360");
    o.padTop = o.padBottom = 60;
    o.extraOptions = QStringLiteral("croptop=8\r\ncropbottom=8\r\ncropleft=0\r\ncropright=0\r\n");
    o.videoFilters << QStringLiteral("hflip");
    // Times are in microseconds: start at 1 s, keep 2 s. Picture and sound must both be cut, hence
    // the atrim check.
    o.startTime = 1000000;
    o.recordingTime = 2000000;
    const OptionPlan p = Plan(o, Source(1280, 736, {25, 1}));
    EXPECT_STREQ(p.audioEncoder->name, "aac");
    EXPECT_STREQ(p.videoEncoder->name, "libx264");
    ASSERT_FALSE(p.videoCodecOptions.empty());
    EXPECT_EQ(p.videoCodecOptions.back().first, "preset");
    EXPECT_EQ(p.videoCodecOptions.back().second, "medium");
    // Cut, rate, crop, scale to -s, pad around it, then -vf.
    const std::string& f = p.videoFilter;
    const size_t trim = f.find("trim=start=1000000us:duration=2000000us"), fps = f.find("fps="),
                 crop = f.find("crop=1280:720:0:8"), scale = f.find("scale=640:360"),
                 pad = f.find("pad=640:480:0:60:color=0x000000"), hflip = f.find("hflip");
    // find returns npos for a missing part, so presence is asserted before positions are compared;
    // the message prints the whole chain.
    ASSERT_NE(trim, std::string::npos) << f;
    ASSERT_NE(crop, std::string::npos) << f;
    ASSERT_NE(pad, std::string::npos) << f;
    EXPECT_LT(trim, fps);
    EXPECT_LT(fps, crop);
    EXPECT_LT(crop, scale);
    EXPECT_LT(scale, pad);
    EXPECT_LT(pad, hflip);
    EXPECT_TRUE(Contains(p.audioFilter, "volume=0.500000")) << p.audioFilter;
    EXPECT_TRUE(Contains(p.audioFilter, "atrim=start=1000000us")) << p.audioFilter;
    EXPECT_TRUE(p.hookFilter.empty());
    EXPECT_EQ(p.hookBits, 0);

    // With the hook on, only the cut comes before it: the hook gets the
    // decoded picture; rate, crop, scale, pad and -vf follow it.
    o.videoHook = true;
    o.hookBitsPerPixel = 24;
    const OptionPlan h = Plan(o, Source(1280, 736, {25, 1}));
    EXPECT_EQ(h.hookBits, 24);
    EXPECT_TRUE(Contains(h.hookFilter, "trim=start=1000000us:duration=2000000us")) << h.hookFilter;
    EXPECT_FALSE(Contains(h.hookFilter, "fps=")) << h.hookFilter;
    EXPECT_FALSE(Contains(h.hookFilter, "scale")) << h.hookFilter;
    EXPECT_FALSE(Contains(h.videoFilter, "trim=")) << h.videoFilter;
    // The hook splits the chain without changing it: what follows the cut must equal the earlier
    // chain from "fps=" on, character for character.
    EXPECT_EQ(h.videoFilter, f.substr(f.find("fps=")));

    // Containers' own codecs when none is asked for.
    OutputOptions plain;
    plain.fileName = QStringLiteral("/tmp/x.avi");
    const OptionPlan avi = Plan(plain, Source(320, 240, {25, 1}));
    EXPECT_STREQ(avi.videoEncoder->name, "mpeg4");
    EXPECT_STREQ(avi.audioEncoder->name, "libmp3lame");
    EXPECT_FALSE(Contains(avi.audioFilter, "volume"));  // unset volume, and 256, leave the sound alone
}

TEST(EncoderOptionPlan, RefusedOptionsGiveClearErrors)
{
    // An empty text or a 0 in a row means the option is not set. The source is 44100 Hz stereo, so
    // the 8000 Hz and 6 channel refusals come from the requested values.
    const struct {
        const char* file;
        const char* vcodec;
        const char* acodec;
        int sampleRate;
        int channels;
        const char* size;
        const char* expected;
    } cases[] = {
        {"/tmp/a.avi", "nosuchcodec", "", 0, 0, "", "Unknown video encoder \"nosuchcodec\""},
        {"/tmp/a.avi", "", "nosuchcodec", 0, 0, "", "Unknown audio encoder \"nosuchcodec\""},
        {"/tmp/a.3gp", "", "libmp3lame", 0, 0, "", "The 3gp container cannot hold libmp3lame audio"},
        {"/tmp/a.avi", "", "mp2", 8000, 0, "", "The mp2 encoder does not support 8000 Hz"},
        {"/tmp/a.avi", "", "mp2", 0, 6, "", "The mp2 encoder does not support 6 channels"},
        {"/tmp/a.avi", "", "", 0, 0, "big", "Invalid frame size \"big\""},
        {"/tmp/a.unknownext", "", "", 0, 0, "", "No container is known for the file name /tmp/a.unknownext"},
    };
    for (const auto& c : cases) {
        OutputOptions o;
        o.fileName = QString::fromLatin1(c.file);
        o.videoCodec = QString::fromLatin1(c.vcodec);
        o.audioCodec = QString::fromLatin1(c.acodec);
        // The options use -1 for "not set", so the table's 0 is converted.
        o.audioSampleRate = c.sampleRate ? c.sampleRate : -1;
        o.audioChannels = c.channels ? c.channels : -1;
        o.frameSize = QString::fromLatin1(c.size);
        OptionPlan p;
        const MediaError error = BuildOptionPlan(o, InputOptions{}, Source(320, 240, {25, 1}), &p);
        EXPECT_TRUE(error.IsError()) << c.file;
        // The whole message is compared, so a change in its wording or quoting must be made in the
        // table as well.
        EXPECT_EQ(error.message, QString::fromLatin1(c.expected));
        EXPECT_EQ(error.path, o.fileName);
    }
}

TEST(EncoderOptionPlan, VideoOffAndAudioOnlyInputs)
{
    OutputOptions o;
    o.fileName = QStringLiteral("/tmp/x.avi");
    o.disableVideo = true;
    OptionPlan p = Plan(o, Source(320, 240, {25, 1}));
    EXPECT_EQ(p.video, StreamMode::None);
    EXPECT_EQ(p.audio, StreamMode::Encode);

    // "vn=1" on the input ignores its picture.
    InputOptions in;
    in.extraOptions = QStringLiteral("vn=1");
    OutputOptions avi;
    avi.fileName = QStringLiteral("/tmp/y.avi");
    // Called directly because Plan passes empty InputOptions. The output does not disable video
    // here; the input's line alone must drop it.
    ASSERT_TRUE(BuildOptionPlan(avi, in, Source(320, 240, {25, 1}), &p).Ok());
    EXPECT_EQ(p.video, StreamMode::None);

    // Nothing left to write is an error, not an empty file.
    OptionSource videoOnly = Source(320, 240, {25, 1});
    // With no sound in the source, an mp3 output has no stream left to take. Only the start of the
    // message is fixed.
    videoOnly.hasAudio = false;
    OutputOptions mp3;
    mp3.fileName = QStringLiteral("/tmp/z.mp3");
    const MediaError error = BuildOptionPlan(mp3, InputOptions{}, videoOnly, &p);
    EXPECT_TRUE(error.message.startsWith(QStringLiteral("Nothing to write"))) << error.message.toStdString();
}

}  // namespace
