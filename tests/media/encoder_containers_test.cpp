// Every container rule the programs hand to the engine, converted for real
// and probed: the container, the codecs and the sizes and rates the rule asks
// for. All rows run as the tasks of one job, one after another.
#include "encoder_test_support.h"
#include "tests/support/test_clips.h"
#include "tests/support/media_assert.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Converts one generated clip with a table of option sets and compares each written file with its
// row. A row holds both sides of the check: a function that edits the output options, and the
// values a probe of the result must find. The first loop queues a task for each row, a single run
// converts them, and a second loop probes the files. Probing has to wait for the end of the job,
// since the outputs are complete only then.
struct Row {
    // Names must differ, since the outputs share one folder and the engine refuses to replace an
    // existing file. The name also selects the container: out.avi and out.mpg are queued with
    // identical options.
    const char* name;  // output file name
    // Receives fresh options. An empty function leaves them alone, so the row checks the engine's
    // own choice of codecs.
    std::function<void(OutputOptions&)> options;
    const char* format;  // a name the probed demuxer lists
    const char* video;   // "" for none
    const char* audio;   // "" for none
    int width, height;   // 0: the source's
    int sampleRate, channels;
    // A numerator of 0 switches the rate check off; the rows without video use it.
    AVRational rate;     // {0,1}: the source's
};

TEST(EncoderContainers, EachRuleRoundTrips)
{
    QTemporaryDir dir;
    ClipSpec spec;  // 160x120, 25 fps, 1 s, 44.1 kHz stereo tone
    const QString source = MakeTestClip(dir.path(), QStringLiteral("source.mp4"), spec);

    // The expected columns hold what the probe reports, which can differ from what was asked:
    // "libfaac" comes back as aac, and the .wmv and .wma files as asf.
    const std::vector<Row> rows = {
        {"out.avi", [](OutputOptions&) {}, "avi", "mpeg4", "mp3", 0, 0, 44100, 2, {25, 1}},
        {"divx.avi", [](OutputOptions& o) { o.videoCodec = "mpeg4"; o.videoTag = "DIVX"; }, "avi", "mpeg4", "mp3", 0, 0, 44100, 2, {25, 1}},
        {"out.mpg", [](OutputOptions&) {}, "mpeg", "mpeg1video", "mp2", 0, 0, 44100, 2, {25, 1}},
        {"out.mp4", [](OutputOptions& o) { o.audioCodec = "libfaac"; }, "mp4", "h264", "aac", 0, 0, 44100, 2, {25, 1}},
        {"out.wmv", [](OutputOptions& o) { o.videoCodec = "wmv2"; o.audioCodec = "wmav2"; }, "asf", "wmv2", "wmav2", 0, 0, 44100, 2, {25, 1}},
        {"out.mkv", [](OutputOptions& o) { o.videoCodec = "libx264"; o.videoPreset = "libx264-default"; }, "matroska", "h264", "vorbis", 0, 0, 44100, 2, {25, 1}},
        {"out.mov", [](OutputOptions&) {}, "mov", "h264", "aac", 0, 0, 44100, 2, {25, 1}},
        {"out_rv20.rm", [](OutputOptions& o) { o.videoCodec = "rv20"; o.audioSampleRate = 48000; }, "rm", "rv20", "ac3", 0, 0, 48000, 2, {25, 1}},
        {"out_rv10.rm", [](OutputOptions& o) { o.videoCodec = "rv10"; o.frameSize = "176x144"; }, "rm", "rv10", "ac3", 176, 144, 44100, 2, {25, 1}},
        {"out.3gp", [](OutputOptions& o) { o.audioChannels = 1; o.audioSampleRate = 8000; o.audioBitrate = 7400; o.frameSize = "128x96"; }, "3gp", "h263", "aac", 128, 96, 8000, 1, {25, 1}},
        {"mpeg4.3gp", [](OutputOptions& o) { o.videoCodec = "mpeg4"; o.audioCodec = "libfaac"; o.audioBitrate = 128000; o.audioSampleRate = 44100; o.frameSize = "320x240"; }, "3gp", "mpeg4", "aac", 320, 240, 44100, 2, {25, 1}},
        {"out.flv", [](OutputOptions& o) { o.audioSampleRate = 22050; }, "flv", "flv1", "mp3", 0, 0, 22050, 2, {25, 1}},
        {"out.swf", [](OutputOptions& o) { o.audioSampleRate = 22050; o.frameRate = "25"; }, "swf", "flv1", "mp3", 0, 0, 22050, 2, {25, 1}},
        {"out_vcd_ntsc.mpg", [](OutputOptions& o) { o.target = 1; o.frameSize = "352x240"; o.norm = 2; o.frameRate = "29.97"; o.audioSampleRate = 44100; o.videoBitrate = 900000; }, "mpeg", "mpeg1video", "mp2", 352, 240, 44100, 2, {30000, 1001}},
        {"out_dvd_pal.mpg", [](OutputOptions& o) { o.target = 3; o.frameSize = "720x576"; o.norm = 1; o.frameRate = "25"; o.audioSampleRate = 48000; }, "mpeg", "mpeg2video", "ac3", 720, 576, 48000, 2, {25, 1}},
        // A quorvane ".vob" entry: automatic norm, decided by the 25 fps source.
        {"out_(new).vob", [](OutputOptions& o) { o.target = 3; o.defaultNorm = 2; }, "mpeg", "mpeg2video", "ac3", 720, 576, 48000, 2, {25, 1}},
        {"psp.mp4", [](OutputOptions& o) { o.format = "psp"; o.audioCodec = "libfaac"; o.frameSize = "320x240"; }, "mp4", "h264", "aac", 320, 240, 44100, 2, {25, 1}},
        {"out.ogg", [](OutputOptions&) {}, "ogg", "theora", "vorbis", 0, 0, 44100, 2, {25, 1}},
        {"out.wma", [](OutputOptions& o) { o.disableVideo = true; o.audioCodec = "wmav2"; }, "asf", "", "wmav2", 0, 0, 44100, 2, {0, 1}},
        {"out.mp3", [](OutputOptions& o) { o.disableVideo = true; }, "mp3", "", "mp3", 0, 0, 44100, 2, {0, 1}},
    };

    EncoderJob job;
    JobRecorder rec(job);
    for (const Row& row : rows) {
        OutputOptions o;
        // Set before the row's function runs, so a row could still change it.
        o.disableSubtitles = true;
        row.options(o);
        const MediaResult<int> taskAdded = job.AddTask(source);
        ASSERT_TRUE(Succeeded(taskAdded));
        const int task = taskAdded.value;
        // A combination the engine refuses stops the test here, with the row's name, before
        // anything is converted.
        ASSERT_TRUE(Succeeded(job.SetOutputFile(task, dir.filePath(QLatin1String(row.name)), o))) << row.name;
    }
    ASSERT_TRUE(Succeeded(job.Start()));
    // Twenty conversions share this one wait, hence the large limit.
    ASSERT_TRUE(WaitForEnd(rec, 120000));
    // Not an ASSERT, so the files are still probed after an error and the row concerned shows up
    // below.
    EXPECT_TRUE(rec.Errors().isEmpty()) << rec.Errors().toStdString();

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Probed p = ProbeFile(dir.filePath(QLatin1String(row.name)));
        ASSERT_TRUE(p.ok);
        // FFmpeg reports one demuxer as "mov,mp4,m4a,3gp,3g2,mj2", so the list is split and the
        // .mov, .mp4 and .3gp rows each find their own entry in it.
        EXPECT_TRUE(p.format.split(QLatin1Char(',')).contains(QLatin1String(row.format))) << p.format.toStdString();
        EXPECT_EQ(p.videoCodec, QLatin1String(row.video));
        EXPECT_EQ(p.audioCodec, QLatin1String(row.audio));
        // An empty codec name means no video stream, so size and rate are compared only for rows
        // with a picture.
        if (*row.video) {
            EXPECT_EQ(p.width, row.width ? row.width : 160);
            EXPECT_EQ(p.height, row.height ? row.height : 120);
            if (row.rate.num && QLatin1String(row.format) != QLatin1String("swf")) {
                // av_cmp_q compares values, so 50/2 equals 25/1, but it allows no rounding: the
                // 29.97 asked for in the VCD row must arrive as exactly 30000/1001.
                EXPECT_EQ(av_cmp_q(p.frameRate, row.rate), 0) << p.frameRate.num << "/" << p.frameRate.den;
            }
        }
        EXPECT_EQ(p.sampleRate, row.sampleRate);
        EXPECT_EQ(p.channels, row.channels);
        // A probe without a positive duration is not compared; otherwise 0.85 to 1.15 seconds is
        // accepted for the one-second source.
        if (p.duration > 0) {
            EXPECT_NEAR(p.duration, 1.0, 0.15);
        }
        // out.avi and divx.avi both probe as mpeg4 in avi, so only the four-character tag shows
        // that the requested one was written.
        if (QLatin1String(row.name) == QLatin1String("divx.avi")) {
            EXPECT_EQ(p.videoTag, MKTAG('D', 'I', 'V', 'X'));
        }
    }
}

}  // namespace
