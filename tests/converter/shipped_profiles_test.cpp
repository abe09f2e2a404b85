// Every profile of the shipped catalogue converts a short clip with the
// engine, and the result holds what the profile promises.
//
// The settings go to the engine through a stand-in for the run's option
// builder that follows the same codec names and container rules, without
// letterbox padding, clips or crops (the run's own tests cover those).
#include "converter/profile_catalogue.h"
#include "media/encoder_job.h"
#include "media/media_decoder.h"
#include "tests/support/test_clips.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct ProfileOutput {
    OutputOptions options;
    QString suffix;
};

ProfileOutput OptionsOf(const TFormat& p, int sourceWidth, int sourceHeight)
{
    OutputOptions o;
    QString ext = p.FileExt.toLower();
    const int width = p.Width == -1 ? sourceWidth : p.Width;
    const int height = p.Width == -1 ? sourceHeight : p.Height;
    if (p.Norm >= 0 && p.Norm <= 2)
        o.norm = p.Norm;
    if (p.Channels > 0) o.audioChannels = p.Channels;
    if (p.Sample_Rate > 0) o.audioSampleRate = int(p.Sample_Rate);
    if (width > 0 && height > 0) o.frameSize = QStringLiteral("%1x%2").arg(width).arg(height);
    if (p.Frame_Rate > 0) o.frameRate = QString::number(p.Frame_Rate);
    if (p.Video_Bitrate > 0) o.videoBitrate = p.Video_Bitrate;
    if (p.Audio_Bitrate > 0) o.audioBitrate = p.Audio_Bitrate;
    const QString venc = p.VideoEncoder.compare("Default", Qt::CaseInsensitive) ? p.VideoEncoder.toLower() : QString();
    const QString aenc = p.AudioEncoder.compare("Default", Qt::CaseInsensitive) ? p.AudioEncoder.toLower() : QString();
    if (venc == "divx") { o.videoCodec = "mpeg4"; o.videoTag = "DIVX"; }
    else if (venc == "xvid") o.videoCodec = "libxvid";
    else if (venc == "wmv3") o.videoCodec = "wmv2";
    else if (venc == "x264" || venc == "h264") { o.videoCodec = "libx264"; o.videoPreset = "libx264-default"; }
    else o.videoCodec = venc;
    if (aenc == "aac") o.audioCodec = "libfaac";
    else if (aenc == "mp3") o.audioCodec = "libmp3lame";
    else if (aenc == "mp2a") o.audioCodec = "mp2";
    else if (aenc == "wma7") o.audioCodec = "wmav2";
    else o.audioCodec = aenc;
    // Container rules: the first that matches applies.
    if (ext == ".flv" || ext == ".swf") {
        if (o.audioSampleRate != 11025 && o.audioSampleRate != 22050 && o.audioSampleRate != 44100)
            o.audioSampleRate = 22050;
    } else if (ext == ".ogg") {
    } else if (p.Name.contains("PSP") || p.Name.contains("PS3")) {
        o.format = "psp";
    } else if (ext == ".mp4" && venc.isEmpty()) {
        if (p.FormatTag == "PS3 ") o.format = "psp";
    } else if (ext == ".rm10") {
        o.videoCodec = "rv10"; ext = "_rv10.rm";
    } else if (ext == ".rm20") {
        o.videoCodec = "rv20"; ext = "_rv20.rm";
    } else if (ext == ".mp4" && aenc.isEmpty()) {
        o.audioCodec = "libfaac";
    } else if (ext == ".wmv") {
        if (venc.isEmpty()) o.videoCodec = "wmv2";
        if (aenc.isEmpty()) o.audioCodec = "wmav2";
    } else if (ext == ".mkv") {
        o.videoCodec = "libx264"; o.videoPreset = "libx264-default";
    } else if (ext == ".wma") {
        o.disableVideo = true; o.audioCodec = "wmav2";
    } else if (ext == ".asf") {
    } else if (ext == ".3gp" || ext == ".3g2") {
        static const QStringList h263 = {"128x96", "176x144", "352x288", "704x576", "1408x1152"};
        if (o.videoCodec != "mpeg4" && !h263.contains(o.frameSize)) {
            o.videoCodec = "mpeg4"; o.audioCodec = "libfaac"; o.audioBitrate = 128000; o.audioSampleRate = 44100;
        }
        if (o.videoCodec != "mpeg4") {
            o.audioChannels = 1; o.audioSampleRate = 8000;
            if (o.audioBitrate > 12200) o.audioBitrate = 12200;
        }
    } else if (ext == ".mpg") {
        if (p.FormatTag.compare("mpg1", Qt::CaseInsensitive) == 0) o.videoCodec = "mpeg1video";
        else if (p.FormatTag.compare("mpg2", Qt::CaseInsensitive) == 0) o.videoCodec = "mpeg2video";
    } else if (ext == ".vob" && width < 730) {
        o.target = 3;
        o.norm = 0;
        if (height == 480) { o.norm = 2; o.frameRate = "29.97"; }
        if (height == 576) { o.norm = 1; o.frameRate = "25"; }
        o.defaultNorm = 2;
    }
    if (width + height == 0)
        o.disableVideo = true;
    else
        o.aspect = QString::number(double(width) / height);
    o.disableSubtitles = true;
    return {o, ext};
}

}  // namespace

TEST(ShippedProfiles, EveryProfileConvertsAClip)
{
    QFile file(QStringLiteral(TOOLSET_PROGRAM_DIR "/format.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TProfileCatalogue catalogue;
    QString error;
    ASSERT_TRUE(catalogue.ReadCatalogue(file.readAll(), &error)) << error.toStdString();

    QTemporaryDir dir;
    ClipSpec spec;
    spec.width = 176;
    spec.height = 128;
    spec.frames = 8;
    const QString clip = MakeTestClip(dir.path(), QStringLiteral("source.mp4"), spec);

    EncoderJob job;
    QStringList outputs;
    for (int i = 0; i < catalogue.size(); ++i) {
        const ProfileOutput out = OptionsOf(catalogue.at(i), spec.width, spec.height);
        const QString name = dir.filePath(QStringLiteral("p%1%2").arg(i).arg(out.suffix));
        const int task = job.AddTask(clip);
        ASSERT_GE(task, 0) << job.lastError().toStdString();
        EXPECT_TRUE(job.SetOutputFile(task, name, out.options))
            << catalogue.at(i).Name.toStdString() << ": " << job.lastError().toStdString();
        outputs << name;
    }
    QStringList failures;
    bool ended = false;
    QEventLoop loop;
    QObject::connect(&job, &EncoderJob::termination, &loop,
                     [&](int task, bool, bool failed, const QString& message) {
                         if (failed && task >= 0)
                             failures << catalogue.at(task).Name + ": " + message;
                         if (task == -1) {
                             ended = true;
                             loop.quit();
                         }
                     });
    ASSERT_TRUE(job.Start());
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();

    for (int i = 0; i < catalogue.size(); ++i) {
        const TFormat& p = catalogue.at(i);
        SCOPED_TRACE(p.Name.toStdString());
        MediaDecoder probe;
        ASSERT_TRUE(probe.Open(outputs[i])) << probe.errorText().toStdString();
        EXPECT_EQ(probe.AudioStreamCount(), 1);
        if (p.IsAudioOnly()) {
            EXPECT_EQ(probe.VideoStreamCount(), 0);
            continue;
        }
        ASSERT_EQ(probe.VideoStreamCount(), 1);
        const int width = p.Width == -1 ? spec.width : p.Width;
        const int height = p.Width == -1 ? spec.height : p.Height;
        EXPECT_EQ(probe.VideoInfo().width, width);
        EXPECT_EQ(probe.VideoInfo().height, height);
        EXPECT_TRUE(probe.DecodeNextFrame());
    }
}
