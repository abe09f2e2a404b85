// Every profile of the shipped catalogue converts a short clip with the
// engine, and the result holds what the profile promises.
//
// The settings come from the run's option builder, letterbox included.
#include "converter/option_builder.h"
#include "converter/profile_catalogue.h"
#include "media/encoder_job.h"
#include "media/media_decoder.h"
#include "tests/support/test_clips.h"
#include "tests/support/media_assert.h"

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

// The entry as the queue holds it once the profile is applied, through the
// run's own option builder.
ProfileOutput OptionsOf(const TFormat& p, int sourceWidth, int sourceHeight)
{
    TTree e;
    e.SourcePath = e.InputPath = QStringLiteral("source.mp4");
    e.ProfileName = p.Name;
    e.State = QStringLiteral("Ready");
    e.FormatTag = p.FormatTag;
    e.FileExt = p.FileExt;
    e.OutWidth = p.Width == -1 ? sourceWidth : p.Width;
    e.OutHeight = p.Width == -1 ? sourceHeight : p.Height;
    e.SourceWidth = sourceWidth;
    e.SourceHeight = sourceHeight;
    e.VideoBitrate = p.Video_Bitrate;
    e.FrameRate = p.Frame_Rate;
    e.SampleRate = p.Sample_Rate;
    e.AudioBitrate = p.Audio_Bitrate;
    e.Channels = p.Channels;
    e.AudioEncoder = p.AudioEncoder;
    e.VideoEncoder = p.VideoEncoder;
    e.Norm = p.Norm;
    TBuildSettings settings;  // only the extension of the chosen name is used
    const std::optional<OutputOptions> o = BuildOutputOptions(e, settings);
    return {o.value_or(OutputOptions{}), o ? o->extension : QString()};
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
        const MediaResult<int> task = job.AddTask(clip);
        ASSERT_TRUE(Succeeded(task));
        EXPECT_TRUE(Succeeded(job.SetOutputFile(task.value, name, out.options))) << catalogue.at(i).Name.toStdString();
        outputs << name;
    }
    QStringList failures;
    bool ended = false;
    QEventLoop loop;
    QObject::connect(&job, &EncoderJob::termination, &loop,
                     [&](int task, bool, const MediaError& error) {
                         if (error.IsError() && task >= 0)
                             failures << catalogue.at(task).Name + ": " + error.message;
                         if (task == -1) {
                             ended = true;
                             loop.quit();
                         }
                     });
    ASSERT_TRUE(Succeeded(job.Start()));
    // A bound only against a hang: every shipped profile is converted, which
    // takes many minutes in the sanitizer builds on a busy machine; the test
    // runner's own limit comes first there.
    QTimer::singleShot(1500000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();

    for (int i = 0; i < catalogue.size(); ++i) {
        const TFormat& p = catalogue.at(i);
        SCOPED_TRACE(p.Name.toStdString());
        MediaDecoder probe;
        ASSERT_TRUE(Succeeded(probe.Open(outputs[i])));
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

// A source of odd size kept at its own size ("Keep Original"): every video
// profile's encoder takes the size the builder asks for, and the result is
// the nearest size it can hold.
TEST(ShippedProfiles, EveryVideoProfileTakesAnOddSizedSourceAtItsOwnSize)
{
    QFile file(QStringLiteral(TOOLSET_PROGRAM_DIR "/format.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TProfileCatalogue catalogue;
    QString error;
    ASSERT_TRUE(catalogue.ReadCatalogue(file.readAll(), &error)) << error.toStdString();

    QTemporaryDir dir;
    ClipSpec spec;
    spec.width = 161;
    spec.height = 121;
    spec.frames = 4;
    spec.videoCodec = QStringLiteral("ffv1");
    const QString clip = MakeTestClip(dir.path(), QStringLiteral("odd.mkv"), spec);

    std::vector<TFormat> profiles;
    for (int i = 0; i < catalogue.size(); ++i) {
        profiles.push_back(catalogue.at(i));
        // The builder also knows RealVideo 1, which no shipped profile uses.
        if (profiles.back().FileExt == QLatin1String(".rm20")) {
            profiles.push_back(profiles.back());
            profiles.back().FileExt = QStringLiteral(".rm10");
        }
    }
    EncoderJob job;
    QStringList refused;
    for (size_t i = 0; i < profiles.size(); ++i) {
        TFormat p = profiles[i];
        if (p.IsAudioOnly())
            continue;
        p.Width = p.Height = -1;  // the source's own size
        const ProfileOutput out = OptionsOf(p, spec.width, spec.height);
        const MediaResult<int> task = job.AddTask(clip);
        ASSERT_TRUE(Succeeded(task));
        const MediaError e =
            job.SetOutputFile(task.value, dir.filePath(QStringLiteral("p%1%2").arg(i).arg(out.suffix)), out.options);
        if (e.IsError())
            refused << p.Name + " (" + out.options.frameSize + "): " + e.Text();
    }
    EXPECT_TRUE(refused.isEmpty()) << refused.join('\n').toStdString();
}
