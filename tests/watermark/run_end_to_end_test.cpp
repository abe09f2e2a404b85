// Whole runs on the real engine: generated clips with a text layer and an
// effect into real containers; the outputs are probed and a decoded frame is
// compared with what the preview draws on the same source frame.
#include "effects/effect_context.h"
#include "effects/effect_pass.h"
#include "media/media_decoder.h"
#include "services/after_done_choice.h"
#include "tests/support/temp_program_dir.h"
#include "tests/support/test_clips.h"
#include "watermark/job/encoder_render_job.h"
#include "watermark/job/render_hook.h"
#include "watermark/job/run_controller.h"
#include "tests/watermark/start_run.h"
#include "watermark/layers/compositor.h"
#include "watermark/layers/text_layer.h"
#include "watermark/layers/layer_types.h"
#include "tests/support/media_assert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace {

// Counted from zero, so DecodeFrame reads eleven frames to reach it. It must stay below the 25
// frames Source puts in a clip, or the decode gives a null image.
constexpr int kFrame = 10;  // the frame compared

// Flat dark blue, so white ink stands out after lossy coding.
void DarkBlue(QImage& frame, int)
{
    // qGray makes this colour 35: under the 160 that Bright looks for, and over the 24 that the
    // black-bar checks allow.
    frame.fill(qRgb(20, 30, 90));
}

// Builds a new list on each call. The render hook takes the function itself and Preview calls it,
// so both draw from the same settings.
TLayerList Watermark()
{
    TLayerList list;
    auto text = std::make_unique<TTextLayer>(QStringList{QStringLiteral("WM")});
    text->Settings.TextColor = clWhite;
    text->Settings.FontName = QStringLiteral("Arial");
    text->Settings.FontSize = 48;
    text->Settings.Bold = true;
    // Close to the left edge, so that the mirror carries the text into the right half, which the
    // first test checks.
    text->Settings.PosX = 10;
    text->Settings.PosY = 20;
    list.push_back(std::move(text));
    return list;
}

// The box of bright pixels (the white text) in a frame region.
QRect Bright(const QImage& frame, QRect within = QRect())
{
    // A null rectangle, the default, means the whole frame.
    if (within.isNull())
        within = frame.rect();
    // The limits start inside out, so the first bright pixel sets all four. With no bright pixel
    // x0 stays above x1, and the result is a null QRect.
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(frame.pixel(x, y)) > 160) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // Both corners belong to the box: bright columns 10 to 49 give a width of 40.
    return x0 > x1 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Decodes from the start of the file, n + 1 frames for index n. A failed open or a clip that is
// too short gives a null image and leaves time unwritten.
QImage DecodeFrame(const QString& path, int n, int64_t* time = nullptr)
{
    MediaDecoder d;
    if (d.Open(path).IsError())
        return {};
    for (int i = 0; i <= n; ++i)
        if (!d.DecodeNextFrame())
            return {};
    if (time)
        *time = d.FrameTime();
    return d.FrameImage();
}

// A small file system of its own for the test's span (size in KiB); false
// when this machine gives no right to mount one.
struct SmallDisk {
    QByteArray path;
    bool mounted = false;
    SmallDisk(const QString& folder, int kib, bool readOnly)
    {
        // The mount point has to exist before mount is called.
        QDir().mkpath(folder);
        path = folder.toUtf8();
        const QByteArray size = "size=" + QByteArray::number(kib) + "k";
        mounted = mount("tmpfs", path.constData(), "tmpfs", readOnly ? MS_RDONLY : 0, size.constData()) == 0;
    }
    // MNT_DETACH takes the mount away even while a file on it is open. A SmallDisk local to a test
    // goes before the fixture's dir, so the folder is unmounted by the time dir is destroyed.
    ~SmallDisk()
    {
        if (mounted)
            umount2(path.constData(), MNT_DETACH);
    }
};

// Compares the four edges one by one, so a box of the right size in the wrong place fails, and so
// does one that has grown on one side.
bool Near(const QRect& a, const QRect& b, int tolerance)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
           std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

struct EndToEnd : ::testing::Test {
    TempProgramDir dir;
    PromptScope prompts;
    TEffectContext effects{1};
    TEffect_values values;
    // Declared last and so destroyed first, while the effects and values its hook was made from
    // still exist.
    std::unique_ptr<TRunController> run;

    void SetUp() override
    {
        // Drops the calls recorded by earlier tests; the stop test checks that a certain call is
        // absent.
        TestPlatform().clear();
        // Preview and the render hook are both given these values, so the mirror applies to both
        // pictures.
        values.Mirror = 1;
        // The null callback means no after-done choice; the stop test builds its own controller
        // with one.
        run = std::make_unique<TRunController>(std::make_unique<TEncoderRenderJob>(), nullptr, TestPlatform());
        QDir().mkpath(dir.path() + "out");
    }

    TSourceFields Source(const QString& name, int w, int h)
    {
        ClipSpec spec;
        spec.width = w;
        spec.height = h;
        spec.frames = 25;
        TSourceFields s;
        s.FileName = MakeTestClip(dir.path(), name, spec, DarkBlue);
        s.BitRateText = "800";
        s.AudioBitRateText = "128";
        s.FrameRateText = "25";
        s.Width = w;
        s.Height = h;
        return s;
    }

    // Runs the sources to the end; the list of outputs in source order.
    QStringList Render(const std::vector<TSourceFields>& sources, const TOutputChoices& choices)
    {
        TRunRequest request;
        request.Sources = sources;
        request.Choices = choices;
        request.Folder = dir.path() + "out";
        request.DestinationFolder = request.Folder;
        request.Hook = TRenderHook::Make(&Watermark, values, effects);
        QStringList outputs;
        // The job's own end comes through the same signal with task -1, hence the test on task.
        // Failed tasks are left out too, so four sources with two failures give two names.
        const auto collect = QObject::connect(&run->Job(), &TRenderJob::termination, run.get(),
                         [&](int task, bool finished, const MediaError&) {
                             if (task >= 0 && finished)
                                 outputs << run->Job().OutputFileOf(task);
                         });
        // Set up before the start, so that a run which ends early is still counted.
        QSignalSpy ended(run.get(), &TRunController::runEnded);
        run->Activate(int(sources.size()));
        if (!StartRun(*run, request))
            return {};
        // wait sees only signals that come after it is called. If runEnded has already arrived,
        // waiting would use up the whole 120 seconds.
        if (ended.isEmpty())
            ended.wait(120000);
        // The lambda refers to the local list, and the controller lives on: the first test renders
        // twice with it, and the old lambda would be called again in the second run.
        QObject::disconnect(collect);
        EXPECT_EQ(ended.count(), 1) << "the run came to its end";
        return outputs;
    }

    // The preview's picture of frame n of the source: layers, then the effect pass.
    QImage Preview(const QString& source, int n)
    {
        int64_t time = 0;
        QImage frame = DecodeFrame(source, n, &time);
        TLayerList layers = Watermark();
        // The frame's own time goes in with it, so the layers are drawn for the moment of frame n
        // and not for the start of the clip.
        CompositeFrame(layers, frame, time, TessalineFramePass(values, effects, EffectWait::Wait));
        return frame;
    }
};

}  // namespace

TEST_F(EndToEnd, TwoClipsIntoAviAndMp4ShowTheWatermarkWhereThePreviewDoes)
{
    // One 4:3 and one 16:9 clip: at 640x480 the first fills the frame and the second needs bars.
    const std::vector<TSourceFields> sources{Source("first.avi", 320, 240), Source("second.mp4", 320, 180)};

    TOutputChoices avi;
    avi.FrameRate = 0;  // keep 25 frames a second, so frames pair one to one
    const QStringList aviOut = Render(sources, avi);
    ASSERT_EQ(aviOut.size(), 2) << prompts.prompt().messages().join("\n").toStdString();
    EXPECT_EQ(aviOut[0], dir.path() + "out/first_(new).avi");
    EXPECT_EQ(aviOut[1], dir.path() + "out/second_(new).avi");

    TOutputChoices mp4;
    // The choices are positions in the lists. Looking them up by text survives a new order of the
    // items, but a reworded item gives -1.
    mp4.Format = FormatItems().indexOf("MP4  (*.mp4) Optimized for portable device");
    mp4.VideoEncoder = VideoEncoderItems().indexOf("H264");
    mp4.AudioEncoder = AudioEncoderItems().indexOf("AAC");
    mp4.SampleRate = SampleRateItems().indexOf("44100");
    mp4.FrameRate = FrameRateItems().indexOf("25");
    mp4.FrameSize = FrameSizeItems().indexOf("640x480 - vga");
    // The same controller runs again, so this also checks that a finished run leaves it ready for
    // another.
    const QStringList mp4Out = Render(sources, mp4);
    ASSERT_EQ(mp4Out.size(), 2) << prompts.prompt().messages().join("\n").toStdString();
    EXPECT_EQ(run->Failures(), 0);
    EXPECT_TRUE(prompts.prompt().asked.isEmpty()) << prompts.prompt().messages().join("\n").toStdString();

    for (int i = 0; i < 2; ++i) {
        MediaDecoder probe;
        ASSERT_TRUE(Succeeded(probe.Open(aviOut[i])));
        EXPECT_TRUE(probe.InfoText().contains("Video: mpeg4")) << probe.InfoText().toStdString();
        EXPECT_EQ(probe.VideoInfo().width, sources[size_t(i)].Width);
        EXPECT_EQ(probe.VideoInfo().height, sources[size_t(i)].Height);
        EXPECT_EQ(probe.AudioInfo().sampleRate, 48000);
        EXPECT_EQ(probe.AudioInfo().channels, 2);

        ASSERT_TRUE(Succeeded(probe.Open(mp4Out[i])));
        EXPECT_TRUE(probe.InfoText().contains("Video: h264")) << probe.InfoText().toStdString();
        EXPECT_TRUE(probe.InfoText().contains("Audio: aac")) << probe.InfoText().toStdString();
        EXPECT_EQ(probe.VideoInfo().width, 640);
        EXPECT_EQ(probe.VideoInfo().height, 480);
        EXPECT_EQ(probe.AudioInfo().sampleRate, 44100);
    }

    // AVI at the source's size: the watermark lies where the preview put it,
    // mirrored by the effect to the right half.
    for (int i = 0; i < 2; ++i) {
        const QImage preview = Preview(sources[size_t(i)].FileName, kFrame);
        const QImage out = DecodeFrame(aviOut[i], kFrame);
        const QRect want = Bright(preview);
        // Two null boxes would count as near each other, so the preview must show some ink before
        // the comparison means anything.
        ASSERT_FALSE(want.isNull());
        EXPECT_GT(want.left(), preview.width() / 2) << "the mirror moved the text";
        EXPECT_TRUE(Near(Bright(out), want, 2)) << "source " << i;
    }

    // MP4 at 640x480: the 4:3 clip fills it; the 16:9 clip is scaled to
    // 640x360 between black bars of 60 rows, the watermark scaled with it.
    const QImage wide = DecodeFrame(mp4Out[1], kFrame);
    // The bars cover rows 0 to 59 and 420 to 479, so rows 20 and 460 lie well inside them. The
    // limit of 24 leaves room for coding noise but is below the clip's own grey of 35.
    EXPECT_LT(qGray(wide.pixel(320, 20)), 24) << "black bar above";
    EXPECT_LT(qGray(wide.pixel(320, 460)), 24) << "black bar below";
    EXPECT_GT(qBlue(wide.pixel(20, 240)), 60) << "the picture between the bars";
    const QRect small = Bright(Preview(sources[1].FileName, kFrame));
    // Twice the size, then 60 rows down: a box at 200,30 of 80x40 is expected at 400,120 with
    // 160x80.
    const QRect scaled(small.left() * 2, small.top() * 2 + 60, small.width() * 2, small.height() * 2);
    EXPECT_TRUE(Near(Bright(wide), scaled, 4)) << "preview scaled and moved below the bar";
    const QImage full = DecodeFrame(mp4Out[0], kFrame);
    const QRect big = Bright(Preview(sources[0].FileName, kFrame));
    // 320x240 doubles exactly to 640x480, so here nothing is added for a bar.
    EXPECT_TRUE(Near(Bright(full), QRect(big.left() * 2, big.top() * 2, big.width() * 2, big.height() * 2), 4));
}

TEST_F(EndToEnd, DamagedAndDeletedSourcesAreToldAndTheOthersAreRendered)
{
    std::vector<TSourceFields> sources{Source("a.avi", 160, 120), Source("b.avi", 160, 120),
                                       Source("c.avi", 160, 120), Source("d.avi", 160, 120)};
    // Damaged and deleted after they were added to the list.
    QFile damaged(sources[1].FileName);
    // This source still exists but holds no media, while the last one is gone altogether: two
    // different ways for the open to fail.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    ASSERT_TRUE(QFile::remove(sources[3].FileName));

    TOutputChoices avi;
    const QStringList outputs = Render(sources, avi);
    // The good sources stand on both sides of a bad one, so c shows that the run went on after b
    // failed.
    EXPECT_EQ(outputs, QStringList({dir.path() + "out/a_(new).avi", dir.path() + "out/c_(new).avi"}));
    const QStringList told = prompts.prompt().messages();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].startsWith("File open error: ")) << told[0].toStdString();
    EXPECT_TRUE(told[1].startsWith("File open error: ")) << told[1].toStdString();
    EXPECT_TRUE(told[1].contains("d.avi")) << told[1].toStdString();
    EXPECT_FALSE(QFile::exists(dir.path() + "out/b_(new).avi"));
    EXPECT_FALSE(QFile::exists(dir.path() + "out/d_(new).avi"));
    EXPECT_EQ(run->Failures(), 2);
    EXPECT_EQ(run->SourceStates()[0], TSourceState::Done);
    EXPECT_EQ(run->SourceStates()[1], TSourceState::Failed);
    EXPECT_EQ(run->SourceStates()[2], TSourceState::Done);
    EXPECT_EQ(run->SourceStates()[3], TSourceState::Failed);
    // Calls the timer's handler directly instead of waiting for it; the summary is then the last
    // message.
    run->Timer2Fired();
    EXPECT_TRUE(prompts.prompt().messages().last().contains("2 of 4 videos could not be rendered"));
}

TEST_F(EndToEnd, PauseHoldsTheRunAndStopKeepsThePartAndDoesNothingAfter)
{
    ClipSpec spec;
    spec.width = 320;
    spec.height = 240;
    // Ten times the length of the other clips, to keep the run going while it is paused and
    // stopped.
    spec.frames = 250;
    TSourceFields s;
    s.FileName = MakeTestClip(dir.path(), "long.avi", spec, DarkBlue);
    s.Width = 320;
    s.Height = 240;
    AfterDoneChoice choice(5);
    // Replaces the controller from SetUp. The spies below must be made after this, as they are
    // tied to this controller and its job.
    run = std::make_unique<TRunController>(std::make_unique<TEncoderRenderJob>(), [&] { return choice.index(); }, TestPlatform());

    TRunRequest request;
    // The same clip twice, so the second output would need the numbered name that is checked at
    // the end.
    request.Sources = {s, s};
    request.Folder = dir.path() + "out";
    request.Hook = TRenderHook::Make(&Watermark, values, effects);
    QSignalSpy progress(&run->Job(), &TRenderJob::progress);
    QSignalSpy ended(run.get(), &TRunController::runEnded);
    run->Activate(2);
    ASSERT_TRUE(StartRun(*run, request));
    // After the first progress the render is really under way, so the pause has something to hold.
    ASSERT_TRUE(progress.wait(30000));
    run->PauseClicked();
    EXPECT_TRUE(run->Job().Active()) << "paused is still active";
    EXPECT_EQ(run->view().PauseCaption, "Resume");
    // The tray command resumes what the window's button paused: both act on one state.
    run->TrayPauseClicked();
    EXPECT_EQ(run->view().PauseCaption, "Pause");

    // Queued before the click, because the question is answered from this queue during
    // StopClicked.
    prompts.prompt().answers.enqueue(PromptAnswer::Yes);
    EXPECT_TRUE(run->StopClicked());
    EXPECT_FALSE(run->Job().Active());
    // The end may have been signalled inside StopClicked already, and then there is nothing to
    // wait for.
    if (ended.isEmpty()) {
        ASSERT_TRUE(ended.wait(30000));
    }
    EXPECT_TRUE(QFile::exists(dir.path() + "out/long_(new).avi")) << "a stop keeps the part written";
    EXPECT_FALSE(QFile::exists(dir.path() + "out/long_(new_1).avi")) << "the second never started";
    EXPECT_FALSE(TestPlatform().calls().contains("Shutdown:"));
    EXPECT_EQ(run->SourceStates()[1], TSourceState::Stopped);
}

TEST_F(EndToEnd, AFullDiskIsToldItsPartRemovedAndTheOtherSourceRendered)
{
    // Each output next to its source: the first source sits on a disk with
    // room for the source but not for its output.
    SmallDisk disk(dir.path() + "small", 128, false);
    if (!disk.mounted)
        GTEST_SKIP() << "cannot mount a small file system here";
    ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.frames = 25;
    // Without sound the source is small enough for the 128 KiB disk.
    spec.audio = false;
    TSourceFields onSmall;
    onSmall.FileName = MakeTestClip(dir.path() + "small", "tiny.avi", spec);
    onSmall.Width = 160;
    onSmall.Height = 120;
    // Leave the output a few KiB: its header fits, its frames do not.
    QStorageInfo space(dir.path() + "small");
    QFile filler(dir.path() + "small/filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    // With 60 KiB free the filler takes 52 and leaves 8. With less than 8 KiB free the size would
    // be negative, so it is held at zero.
    filler.write(QByteArray(int(std::max<qint64>(0, space.bytesAvailable() - 8 * 1024)), '\0'));
    filler.close();
    const TSourceFields fine = Source("fine.avi", 160, 120);

    TOutputChoices big;
    TRunRequest request;
    request.Sources = {onSmall, fine};
    request.Choices = big;
    request.ToFolder = false;
    request.Hook = TRenderHook::Make(&Watermark, values, effects);
    QSignalSpy ended(run.get(), &TRunController::runEnded);
    run->Activate(2);
    ASSERT_TRUE(StartRun(*run, request));
    if (ended.isEmpty()) {
        ASSERT_TRUE(ended.wait(60000));
    }
    ASSERT_EQ(prompts.prompt().messages().size(), 1) << prompts.prompt().messages().join("\n").toStdString();
    EXPECT_TRUE(prompts.prompt().messages()[0].contains("No space left on device"))
        << prompts.prompt().messages()[0].toStdString();
    EXPECT_TRUE(prompts.prompt().messages()[0].contains(onSmall.FileName)) << "the box names the source";
    EXPECT_FALSE(QFile::exists(dir.path() + "small/tiny_(new).avi")) << "the cut-short output is removed";
    EXPECT_TRUE(QFile::exists(onSmall.FileName)) << "nothing else touched";
    // Beside its source and not in "out", since ToFolder is off.
    EXPECT_TRUE(QFile::exists(dir.path() + "fine_(new).avi"));
    EXPECT_EQ(run->SourceStates()[0], TSourceState::Failed);
    EXPECT_EQ(run->SourceStates()[1], TSourceState::Done);
}

TEST_F(EndToEnd, AReadOnlyDestinationIsToldOnceBeforeAnythingStarts)
{
    // Mounted read-only, so that writing fails even for a user whom file permissions would not
    // stop.
    SmallDisk disk(dir.path() + "locked", 64, true);
    if (!disk.mounted)
        GTEST_SKIP() << "cannot mount a small file system here";
    TOutputChoices avi;
    TRunRequest request;
    request.Sources = {Source("a.avi", 160, 120), Source("b.avi", 160, 120)};
    request.Folder = dir.path() + "locked";
    request.Hook = TRenderHook::Make(&Watermark, values, effects);
    run->Activate(2);
    EXPECT_FALSE(StartRun(*run, request));
    // The whole list is compared, so one box for each of the two sources would fail here.
    EXPECT_EQ(prompts.prompt().messages(),
              QStringList{"Can not write to the output folder, please reselect an output folder."});
    // The refusal comes before any source is handed to the job.
    EXPECT_EQ(run->Job().TaskCount(), 0);
    EXPECT_TRUE(run->view().SettingsEnabled);
}
