// The parts of the option translation, each through a table of cases: the
// choice of encoder for one kind of stream, the container, the video and the
// audio settings. BuildOptionPlan's own tests are in encoder_options_test.cpp.
#include "media/option_plan.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>

namespace {

// Builds a source that has both a video and an audio stream, so one helper serves the video and
// the audio tables. The defaults let a video row give only size and rate; the audio test has to
// fill in every argument to reach the last two.
OptionSource Source(int w, int h, AVRational fps, AVPixelFormat pix = AV_PIX_FMT_YUV420P, int sampleRate = 44100,
                    int channels = 2)
{
    OptionSource s;
    s.hasVideo = true;
    s.hasAudio = true;
    s.width = w;
    s.height = h;
    s.pixFmt = pix;
    // Taken over unchecked: a row passes 0/1 here to stand for a source without a frame rate, and
    // expects 25/1 in the plan.
    s.frameRate = fps;
    s.sampleRate = sampleRate;
    s.channels = channels;
    // The same planar float for every source. Rows that expect AV_SAMPLE_FMT_S16, such as mp2,
    // therefore show that the planned format follows the encoder and not the source.
    s.sampleFmt = AV_SAMPLE_FMT_FLTP;
    return s;
}

// Matches a part of the text, so a row names just the piece of a filter chain it cares about. An
// empty part is found at position 0 and counts as contained.
bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Each row resolves its target and muxer first, then asks ChooseEncoder for one kind of stream. A
// row either names the exact error text or describes the choice; the two are never checked
// together.
TEST(OptionPlanParts, EncoderChoiceForEitherKindOfStream)
{
    const struct {
        AVMediaType kind;
        const char* requested;
        // 0 means no target: the muxer then comes from the file name and the encoder from the
        // request or the container.
        int target;
        const char* file;
        // Not compared in rows that expect an error, because the loop leaves the row before
        // looking at the choice.
        StreamMode mode;
        const char* encoder;  // with mode Encode
        const char* error;    // empty: no error
    } cases[] = {
        {AVMEDIA_TYPE_VIDEO, "", 0, "/tmp/a.avi", StreamMode::Encode, "mpeg4", ""},
        {AVMEDIA_TYPE_AUDIO, "", 0, "/tmp/a.avi", StreamMode::Encode, "libmp3lame", ""},
        {AVMEDIA_TYPE_AUDIO, "", 0, "/tmp/a.wav", StreamMode::Encode, "pcm_s16le", ""},
        {AVMEDIA_TYPE_VIDEO, " Copy ", 0, "/tmp/a.avi", StreamMode::Copy, "", ""},
        {AVMEDIA_TYPE_AUDIO, "copy", 0, "/tmp/a.mp4", StreamMode::Copy, "", ""},
        {AVMEDIA_TYPE_AUDIO, "libfaac", 0, "/tmp/a.mp4", StreamMode::Encode, "aac", ""},
        {AVMEDIA_TYPE_AUDIO, "libvo_aacenc", 0, "/tmp/a.mp4", StreamMode::Encode, "aac", ""},
        {AVMEDIA_TYPE_VIDEO, "", 3, "/tmp/a.mpg", StreamMode::Encode, "mpeg2video", ""},
        {AVMEDIA_TYPE_AUDIO, "", 3, "/tmp/a.mpg", StreamMode::Encode, "ac3", ""},
        {AVMEDIA_TYPE_AUDIO, "", 1, "/tmp/a.mpg", StreamMode::Encode, "mp2", ""},
        {AVMEDIA_TYPE_VIDEO, "", 1, "/tmp/a.mpg", StreamMode::Encode, "mpeg1video", ""},
        // An explicit codec wins over the target's.
        {AVMEDIA_TYPE_AUDIO, "mp2", 3, "/tmp/a.mpg", StreamMode::Encode, "mp2", ""},
        // Audio containers name a picture codec for cover art: no video stream.
        {AVMEDIA_TYPE_VIDEO, "", 0, "/tmp/a.mp3", StreamMode::None, "", ""},
        {AVMEDIA_TYPE_VIDEO, "", 0, "/tmp/a.wav", StreamMode::None, "", ""},
        {AVMEDIA_TYPE_VIDEO, "nosuchcodec", 0, "/tmp/a.avi", StreamMode::None, "",
         "Unknown video encoder \"nosuchcodec\""},
        {AVMEDIA_TYPE_VIDEO, "aac", 0, "/tmp/a.avi", StreamMode::None, "", "Unknown video encoder \"aac\""},
        {AVMEDIA_TYPE_AUDIO, "mpeg4", 0, "/tmp/a.avi", StreamMode::None, "", "Unknown audio encoder \"mpeg4\""},
        {AVMEDIA_TYPE_AUDIO, "libmp3lame", 0, "/tmp/a.3gp", StreamMode::None, "",
         "The 3gp container cannot hold libmp3lame audio"},
        {AVMEDIA_TYPE_VIDEO, "mpeg4", 0, "/tmp/a.wav", StreamMode::None, "",
         "The wav container cannot hold mpeg4 video"},
    };
    for (const auto& c : cases) {
        // All rows share the same assertions, so the file and the requested codec are added to a
        // failure message to tell which row it came from.
        SCOPED_TRACE(std::string(c.file) + " " + c.requested);
        const QString file = QString::fromLatin1(c.file);
        const TargetSpec* target = TargetSpecOf(c.target);
        // A null short name leaves the decision to the file's extension. With a target, the muxer
        // name outweighs the extension, so /tmp/a.mpg with target 3 is judged as a DVD stream and
        // gets ac3 audio.
        const AVOutputFormat* muxer = av_guess_format(target ? target->muxer : nullptr, c.file, nullptr);
        // An ASSERT ends the whole test, not just this row, so the rows after it do not run.
        ASSERT_NE(muxer, nullptr);
        EncoderChoice choice;
        // Starting from Encode makes an unwritten mode visible: the rows that expect Copy or None
        // would fail if ChooseEncoder returned without setting it.
        choice.mode = StreamMode::Encode;  // overwritten on every path
        const MediaError e = ChooseEncoder(c.kind, QString::fromLatin1(c.requested), target, muxer, file, &choice);
        // An empty message is the expected result of success, so this one comparison catches both
        // a missing error and an unexpected one.
        EXPECT_EQ(e.message.toStdString(), c.error);
        if (e.IsError()) {
            // The error carries the output file even when its text is about the codec, as for
            // "nosuchcodec".
            EXPECT_EQ(e.path, file);
            continue;
        }
        EXPECT_EQ(choice.mode, c.mode);
        if (c.mode == StreamMode::Encode) {
            ASSERT_NE(choice.encoder, nullptr);
            // Compares the name of the encoder found, not the one asked for: a request for
            // "libfaac" must end in "aac".
            EXPECT_STREQ(choice.encoder->name, c.encoder);
            EXPECT_EQ(choice.encoder->type, c.kind);
        } else {
            // Copy and None must leave no encoder behind, so a null encoder goes with every mode
            // but Encode.
            EXPECT_EQ(choice.encoder, nullptr);
        }
    }
}

// Shows the order of precedence: an explicit format, then the target's container, then the file
// name. The format is accepted in any case and with blanks around it, as " PSP " gives psp.
TEST(OptionPlanParts, ContainerFromFormatTargetOrName)
{
    const struct {
        const char* file;
        const char* format;
        int target;
        const char* muxer;  // empty: error expected
        // Belongs to the target and not to the muxer: the row with format avi and target 3 gets
        // the avi muxer but keeps 2048 and the muxrate. Without a target it is 0.
        int packetSize;
        const char* muxerOption;  // "name=value" set for the muxer, or empty
        const char* error;
    } cases[] = {
        {"/tmp/a.mp4", "", 0, "mp4", 0, "", ""},
        {"/tmp/a.MKV", "", 0, "matroska", 0, "", ""},
        {"/tmp/a.mp4", " PSP ", 0, "psp", 0, "", ""},
        {"/tmp/a.avi", "vob", 0, "vob", 0, "", ""},
        {"/tmp/a.mpg", "", 3, "dvd", 2048, "muxrate=10080000", ""},
        {"/tmp/a.mpg", "", 1, "vcd", 2324, "preload=440000", ""},
        {"/tmp/a.mpg", "", 2, "svcd", 2324, "", ""},
        // -f wins over the target's container.
        {"/tmp/a.avi", "avi", 3, "avi", 2048, "muxrate=10080000", ""},
        {"/tmp/a.unknownext", "", 0, "", 0, "", "No container is known for the file name /tmp/a.unknownext"},
        {"/tmp/a.unknownext", "nosuchformat", 0, "", 0, "", "Unknown output format \"nosuchformat\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.format);
        OutputOptions out;
        out.fileName = QString::fromLatin1(c.file);
        out.format = QString::fromLatin1(c.format);
        out.target = c.target;
        OptionPlan plan;
        // The target goes in twice, as a number in the options and as its looked-up spec; both
        // come from the same row value and must agree.
        const MediaError e = PlanContainer(out, TargetSpecOf(c.target), &plan);
        EXPECT_EQ(e.message.toStdString(), c.error);
        if (e.IsError()) {
            EXPECT_EQ(e.path, out.fileName);
            continue;
        }
        ASSERT_NE(plan.muxer, nullptr);
        EXPECT_STREQ(plan.muxer->name, c.muxer);
        EXPECT_EQ(plan.packetSize, c.packetSize);
        // Each target in the table plans the same delay of 700000 microseconds; -1 means that none
        // is set.
        EXPECT_EQ(plan.maxDelayUs, c.target ? 700000 : -1);
        // An empty expectation starts as found, so such a row passes whatever options the plan
        // holds; it does not claim that there are none.
        bool found = !*c.muxerOption;
        // The sum is built first, then compared, then or-ed in: the pair muxrate and 10080000
        // becomes "muxrate=10080000". Other options beside the expected one are allowed.
        for (const auto& [k, v] : plan.muxerOptions)
            found |= k + "=" + v == c.muxerOption;
        EXPECT_TRUE(found) << c.muxerOption;
    }
}

// Runs the steps in sequence on one plan: norm, encoder, cut, then PlanVideo. The source is always
// 320x240, which the sizes in the expected filters and errors are worked out from.
TEST(OptionPlanParts, VideoSettings)
{
    const struct {
        const char* encoder;
        int target;        // with its norm: PAL
        AVRational source; // the source's frame rate
        AVPixelFormat sourcePix;
        // A lambda without captures converts to this plain function pointer, so a row can change
        // just the options it is about.
        void (*set)(OutputOptions&);
        AVRational rate;
        const char* filter;  // a part of the encoder's filter chain
        AVPixelFormat pix;
        const char* error;
    } cases[] = {
        // The rate: the source's, -r, the target's, 25 when the source has none.
        {"mpeg4", 0, {30000, 1001}, AV_PIX_FMT_YUV420P, [](OutputOptions&) {}, {30000, 1001},
         "fps=fps=30000/1001,format=pix_fmts=yuv420p", AV_PIX_FMT_YUV420P, ""},
        {"mpeg4", 0, {0, 1}, AV_PIX_FMT_YUV420P, [](OutputOptions&) {}, {25, 1}, "fps=fps=25/1", AV_PIX_FMT_YUV420P, ""},
        {"mpeg4", 0, {25, 1}, AV_PIX_FMT_YUV420P, [](OutputOptions& o) { o.frameRate = QStringLiteral("12.5"); },
         {25, 2}, "fps=fps=25/2", AV_PIX_FMT_YUV420P, ""},
        {"mpeg2video", 3, {15, 1}, AV_PIX_FMT_YUV420P, [](OutputOptions&) {}, {25, 1},
         "fps=fps=25/1,scale=720:576:flags=bicubic,format=pix_fmts=yuv420p", AV_PIX_FMT_YUV420P, ""},
        // The pixel format: the source's when the encoder takes it, else its nearest.
        {"libx264", 0, {25, 1}, AV_PIX_FMT_YUV422P, [](OutputOptions&) {}, {25, 1}, "format=pix_fmts=yuv422p",
         AV_PIX_FMT_YUV422P, ""},
        {"mpeg4", 0, {25, 1}, AV_PIX_FMT_YUV422P, [](OutputOptions&) {}, {25, 1}, "format=pix_fmts=yuv420p",
         AV_PIX_FMT_YUV420P, ""},
        // Crop, scale, pad (red in the colour value's low byte), then -vf.
        {"mpeg4", 0, {25, 1}, AV_PIX_FMT_YUV420P,
         [](OutputOptions& o) {
             // The crop arrives as name=value lines in the extra options: 320 - 20 - 20 leaves 280
             // columns starting at x 20, hence crop=280:240:20:0.
             o.extraOptions = QStringLiteral("cropleft=20\r\ncropright=20\r\n");
             // Padding is added to the cropped width, not the source's: 280 + 10 = 290, with the
             // picture placed at x 10.
             o.padLeft = 10;
             o.padColor = 0x0000ff;
             // The blanks around the name must be gone in the chain, where "vflip" stands directly
             // between two commas.
             o.videoFilters << QStringLiteral(" vflip ");
         },
         {25, 1}, "crop=280:240:20:0,pad=290:240:10:0:color=0xff0000,vflip,format", AV_PIX_FMT_YUV420P, ""},
        // A cut trims before everything else.
        {"mpeg4", 0, {25, 1}, AV_PIX_FMT_YUV420P, [](OutputOptions& o) { o.recordingTime = 500000; }, {25, 1},
         "trim=duration=500000us,setpts=PTS-0.000000/TB,fps=", AV_PIX_FMT_YUV420P, ""},
        {"mpeg4", 0, {25, 1}, AV_PIX_FMT_YUV420P, [](OutputOptions& o) { o.frameRate = QStringLiteral("abc"); },
         {0, 1}, "", AV_PIX_FMT_NONE, "Invalid frame rate \"abc\""},
        {"mpeg4", 0, {25, 1}, AV_PIX_FMT_YUV420P,
         [](OutputOptions& o) { o.extraOptions = QStringLiteral("croptop=200\r\ncropbottom=39\r\n"); }, {0, 1}, "",
         AV_PIX_FMT_NONE, "The crop (top 200, bottom 39, left 0, right 0) leaves no picture of 320x240"},
        {"mpeg4", 0, {25, 1}, AV_PIX_FMT_YUV420P, [](OutputOptions& o) { o.frameSize = QStringLiteral("20000x100"); },
         {0, 1}, "", AV_PIX_FMT_NONE, "Frame size 20000x100 is too large"},
        {"mpeg4", 0, {25, 1}, AV_PIX_FMT_YUV420P, [](OutputOptions& o) { o.padRight = -2; }, {0, 1}, "",
         AV_PIX_FMT_NONE, "Invalid padding -2"},
        {"mpeg4", 0, {25, 1}, AV_PIX_FMT_YUV420P, [](OutputOptions& o) { o.aspect = QStringLiteral("4:0"); }, {0, 1},
         "", AV_PIX_FMT_NONE, "Invalid aspect ratio \"4:0\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.encoder) + " " + c.filter + c.error);
        OutputOptions out;
        out.fileName = QStringLiteral("/tmp/v.avi");
        out.target = c.target;
        // Norm 1 is PAL: the target 3 row turns a 15 fps source into 25 fps at 720x576.
        out.norm = c.target ? 1 : 0;
        // Called after the common options are filled in, so a row's own settings have the last
        // word.
        c.set(out);
        const TargetSpec* target = TargetSpecOf(c.target);
        OptionPlan plan;
        plan.norm = TargetNorm(out, target, c.source);
        plan.videoEncoder = avcodec_find_encoder_by_name(c.encoder);
        ASSERT_NE(plan.videoEncoder, nullptr);
        // Done before PlanVideo on the same plan, since the trim has to stand at the head of the
        // video chain: a recording time of 500000 gives trim=duration=500000us.
        PlanCut(out, InputOptions{}, &plan);
        const MediaError e = PlanVideo(out, Source(320, 240, c.source, c.sourcePix), target, &plan);
        EXPECT_EQ(e.message.toStdString(), c.error);
        if (e.IsError()) {
            EXPECT_EQ(e.path, out.fileName);
            continue;
        }
        // av_cmp_q compares values, so an unreduced rate such as 50/2 would equal 25/1; 0 means
        // equal.
        EXPECT_EQ(av_cmp_q(plan.frameRate, c.rate), 0) << plan.frameRate.num << "/" << plan.frameRate.den;
        EXPECT_TRUE(Contains(plan.videoFilter, c.filter)) << plan.videoFilter;
        EXPECT_EQ(plan.pixFmt, c.pix) << av_get_pix_fmt_name(plan.pixFmt);
        // No row turns the video hook on, so the whole chain belongs in videoFilter.
        EXPECT_TRUE(plan.hookFilter.empty());
    }
}

TEST(OptionPlanParts, VideoRatesTagAndPresetOfTargetsAndOptions)
{
    const struct {
        int target;
        int norm;
        int64_t bitrate;
        const char* encoder;
        // -1 means unset, which is what rows without a target expect for both limits. Targets 2
        // and 3 expect a minimum of 0 instead, and target 1 has all three rates equal, a constant
        // 1150000.
        int64_t planned, maxRate, minRate;
        int gop;
        const char* codecOption;  // "name=value", or empty
    } cases[] = {
        {0, 0, -1, "mpeg4", -1, -1, -1, -1, ""},
        {0, 0, 800000, "mpeg4", 800000, -1, -1, -1, ""},
        {1, 1, -1, "mpeg1video", 1150000, 1150000, 1150000, 15, ""},
        {1, 2, 4000000, "mpeg1video", 1150000, 1150000, 1150000, 18, ""},
        {2, 1, 9000000, "mpeg2video", 2516000, 2516000, 0, 15, "scan_offset=1"},
        {3, 2, -1, "mpeg2video", 6000000, 9000000, 0, 18, ""},
        {0, 0, -1, "libx264", -1, -1, -1, -1, "preset=medium"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + " " + c.encoder);
        OutputOptions out;
        out.fileName = QStringLiteral("/tmp/r.mpg");
        out.target = c.target;
        out.norm = c.norm;
        // A target limits what is asked for: 9000000 with target 2 is planned as 2516000, its
        // maximum rate. Without a target, 800000 passes through unchanged.
        out.videoBitrate = c.bitrate;
        out.videoTag = QStringLiteral("XVID");
        const TargetSpec* target = TargetSpecOf(c.target);
        OptionPlan plan;
        plan.norm = TargetNorm(out, target, {25, 1});
        plan.videoEncoder = avcodec_find_encoder_by_name(c.encoder);
        ASSERT_NE(plan.videoEncoder, nullptr);
        // No row here expects an error, so a failure ends the test before the plan's fields are
        // read.
        ASSERT_FALSE(PlanVideo(out, Source(320, 240, {25, 1}), target, &plan).IsError());
        EXPECT_EQ(plan.videoBitrate, c.planned);
        EXPECT_EQ(plan.maxRate, c.maxRate);
        EXPECT_EQ(plan.minRate, c.minRate);
        // Follows the norm for targets: 15 with norm 1 and 18 with norm 2. Without a target it
        // stays -1.
        EXPECT_EQ(plan.gop, c.gop);
        // MKTAG puts the first letter in the lowest byte, so "XVID" becomes 0x44495658. The tag is
        // expected in every row, with a target or without.
        EXPECT_EQ(plan.codecTag, MKTAG('X', 'V', 'I', 'D'));
        bool found = !*c.codecOption;
        for (const auto& [k, v] : plan.videoCodecOptions)
            found |= k + "=" + v == c.codecOption;
        EXPECT_TRUE(found) << c.codecOption;
    }
}

// Separates what the source happens to have from what the user asks for. An unsuitable source
// value is moved to the nearest one the encoder takes, while an unsuitable request is an error.
TEST(OptionPlanParts, AudioSettings)
{
    const struct {
        const char* encoder;
        int target;
        // 0 stands for unknown: the pcm_s16le row with 0 and 0 is planned as 44100 Hz stereo.
        int sourceRate, sourceChannels;
        int rate, channels;  // asked for (-1: unset)
        // In units of 1/256: 512 gives volume=2.000000, 256 leaves the sound as it is, and -1 is
        // unset.
        int volume;
        int plannedRate, plannedChannels;
        AVSampleFormat format;
        const char* filter;  // a part of the chain
        const char* error;
    } cases[] = {
        {"mp2", 0, 44100, 2, -1, -1, -1, 44100, 2, AV_SAMPLE_FMT_S16, "aformat=sample_fmts=s16:sample_rates=44100:channel_layouts=stereo", ""},
        // The nearest rate and channel count the encoder takes.
        {"mp2", 0, 11025, 1, -1, -1, -1, 16000, 1, AV_SAMPLE_FMT_S16, "channel_layouts=mono", ""},
        {"mp2", 0, 44100, 6, -1, -1, -1, 44100, 2, AV_SAMPLE_FMT_S16, "channel_layouts=stereo", ""},
        {"aac", 0, 48000, 6, -1, -1, -1, 48000, 6, AV_SAMPLE_FMT_FLTP, "channel_layouts=5.1", ""},
        {"pcm_s16le", 0, 0, 0, -1, -1, -1, 44100, 2, AV_SAMPLE_FMT_S16, "sample_rates=44100", ""},
        // Asked for, or the target's.
        {"aac", 0, 44100, 2, 22050, 1, 512, 22050, 1, AV_SAMPLE_FMT_FLTP, "volume=2.000000,aformat", ""},
        {"ac3", 3, 44100, 2, -1, -1, 256, 48000, 2, AV_SAMPLE_FMT_FLTP, "aformat=sample_fmts=fltp:sample_rates=48000", ""},
        {"mp2", 0, 44100, 2, 8000, -1, -1, 0, 0, AV_SAMPLE_FMT_NONE, "", "The mp2 encoder does not support 8000 Hz"},
        {"mp2", 0, 44100, 2, -1, 6, -1, 0, 0, AV_SAMPLE_FMT_NONE, "", "The mp2 encoder does not support 6 channels"},
        {"pcm_s16le", 0, 44100, 2, -1, 9, -1, 0, 0, AV_SAMPLE_FMT_NONE, "",
         "The pcm_s16le encoder does not support 9 channels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.encoder) + " " + c.filter + c.error);
        OutputOptions out;
        out.fileName = QStringLiteral("/tmp/s.mkv");
        out.target = c.target;
        // With mp2, a source of 11025 Hz is planned as 16000, but 8000 set here is refused with
        // "does not support 8000 Hz".
        out.audioSampleRate = c.rate;
        out.audioChannels = c.channels;
        out.volume = c.volume;
        OptionPlan plan;
        plan.audioEncoder = avcodec_find_encoder_by_name(c.encoder);
        ASSERT_NE(plan.audioEncoder, nullptr);
        const MediaError e =
            PlanAudio(out, Source(320, 240, {25, 1}, AV_PIX_FMT_YUV420P, c.sourceRate, c.sourceChannels),
                      TargetSpecOf(c.target), &plan);
        EXPECT_EQ(e.message.toStdString(), c.error);
        if (e.IsError()) {
            EXPECT_EQ(e.path, out.fileName);
            continue;
        }
        EXPECT_EQ(plan.sampleRate, c.plannedRate);
        EXPECT_EQ(plan.channelLayout.nb_channels, c.plannedChannels);
        EXPECT_EQ(plan.sampleFmt, c.format);
        EXPECT_TRUE(Contains(plan.audioFilter, c.filter)) << plan.audioFilter;
        // Checks both directions: the filter must be there for 512, and must be absent for -1 and
        // for 256, where it would change nothing.
        EXPECT_EQ(Contains(plan.audioFilter, "volume"), c.volume >= 0 && c.volume != 256) << plan.audioFilter;
    }
}

}  // namespace
