// The conversion run end to end: entries of the queue through the option
// builder and the engine into files that probe as asked, entry states, the
// messages of bad input, stop, the completion sound and the after-done action.
#include "tests/converter/set_up_run.h"
#include "run_fixture.h"

#include "media/media_decoder.h"
#include "tests/support/media_assert.h"

#include <QFile>
#include <QPainter>

namespace {

// Solid frames of one colour.
ClipPainter Solid(QColor colour)
{
    // The colour is captured by value, since the painter is called after this function has
    // returned.
    return [colour](QImage& frame, int) { frame.fill(colour); };
}

// Left half red, right half blue.
void Halves(QImage& frame, int)
{
    QPainter p(&frame);
    p.fillRect(0, 0, frame.width() / 2, frame.height(), Qt::red);
    // The right part takes the remainder, so an odd width is covered too: 161 gives 80 red columns
    // and 81 blue ones.
    p.fillRect(frame.width() / 2, 0, frame.width() - frame.width() / 2, frame.height(), Qt::blue);
}

// Opens a converted file and keeps its first picture for colour checks. A failed open is recorded
// without ending the test; the frame then stays null and At returns a default colour.
struct Probe {
    MediaDecoder decoder;
    QImage frame;
    explicit Probe(const QString& path)
    {
        EXPECT_TRUE(Succeeded(decoder.Open(path))) << path.toStdString();
        if (decoder.IsOpen() && decoder.VideoStreamCount() > 0 && decoder.DecodeNextFrame())
            frame = decoder.FrameImage();
    }
    QColor At(int x, int y) const { return frame.isNull() ? QColor() : frame.pixelColor(x, y); }
};

// Lossy encoding shifts colours a little, so they are compared channel by channel. With the
// tolerance of 40, pure blue accepts a blue of 215 or more with red and green up to 40.
bool Near(const QColor& c, int r, int g, int b, int tolerance = 40)
{
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
}

}  // namespace

// One run covers three containers and three edits, one edit to an entry, so that a wrong picture
// or length points at its cause. Each output is decoded again to check what really reached the
// file.
TEST_F(RunFixture, EntriesConvertThroughCatalogueProfilesWithCropClipAndEffect)
{
    ClipSpec two;
    two.frames = 50;  // 2 s
    const QString cropped = Clip(QStringLiteral("halves.avi"), {}, Halves);
    const QString clipped = Clip(QStringLiteral("long.avi"), two);
    const QString effected = Clip(QStringLiteral("grey.avi"), {}, Solid(QColor(100, 100, 100)));
    AddFiles({cropped, clipped, effected});
    ASSERT_EQ(doc.Queue.EntryCount(), 3);
    SetProfile(0, Profile(QStringLiteral("MP4 - H.264 Video")));
    SetProfile(1, Profile(QStringLiteral("AVI - DivX Video")));
    SetProfile(2, Profile(QStringLiteral("MKV - Matroska Video")));

    // The right half of a 160 x 120 source: 80 x 120 pillarboxed in 640 x 480.
    Entry(0).CropOn = true;
    // The order is left, right, top, bottom, unlike EffectRect below, which is left, top, right,
    // bottom.
    Entry(0).CropEdges = {80, 160, 0, 120};
    Entry(1).ClipOn = true;
    // Clip times are in microseconds: 0.4 s to 1.2 s of a 2 s source leaves 0.8 s.
    Entry(1).ClipStart = 400000;
    Entry(1).ClipEnd = 1200000;
    Entry(2).EffectOn = true;
    Entry(2).EffectRect = {0, 0, 80, 120};  // the left half, brightened to white
    Entry(2).Brightness = 255;

    // The set-up returns before any source is probed; the tasks come with
    // the engine's answers, in the queue's order.
    QSignalSpy setUp(run.get(), &TConvertRun::setUpEnded);
    ASSERT_TRUE(run->Run(settings));
    EXPECT_TRUE(run->SettingUp());
    EXPECT_EQ(run->Job().TaskCount(), 0);
    // The refused call must leave the first set-up untouched, which still ends with success and
    // three tasks.
    EXPECT_FALSE(run->Run(settings)) << "a second set-up while one is under way";
    ASSERT_TRUE(setUp.wait(60000)) << prompt->messages().join('|').toStdString();
    EXPECT_TRUE(setUp.at(0).at(0).toBool());
    EXPECT_FALSE(run->SettingUp());
    EXPECT_EQ(run->Job().TaskCount(), 3);
    // Tasks carry the entries' item ids as text, which ties progress and results back to queue
    // rows.
    EXPECT_EQ(run->TaskItems(), (QStringList{QString::number(Entry(0).ItemId), QString::number(Entry(1).ItemId),
                                             QString::number(Entry(2).ItemId)}));
    run->Activate();
    EXPECT_EQ(run->view().FirstButton, QStringLiteral("Pause"));
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join('|').toStdString();
    EXPECT_EQ(run->view().TotalText, QStringLiteral("100 %"));
    EXPECT_EQ(run->view().TrayHint, QStringLiteral("100 % Processed"));
    EXPECT_FALSE(run->view().CancelEnabled);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Entry(row).State, QStringLiteral("Done"));
    // The sound once per finished file; no after-done action was chosen.
    EXPECT_EQ(platform.calls().count(QStringLiteral("PlayWave:") + settings.SoundFile), 3);

    const QString out = settings.Build.OutputFolder + QStringLiteral("/");
    // The last output belongs to the third entry, as tasks are converted in the queue's order.
    EXPECT_EQ(run->LastOutput(), out + QStringLiteral("grey_(new).mkv"));
    {
        Probe p(out + QStringLiteral("halves_(new).mp4"));
        EXPECT_EQ(p.decoder.VideoInfo().width, 640);
        EXPECT_EQ(p.decoder.VideoInfo().height, 480);
        // The kept 80 x 120 is scaled by 4 to 320 x 480 and centred, so it fills columns 160 to
        // 479. Column 320 is inside it and column 60 in the black bar. Without the crop, red would
        // show left of the middle.
        EXPECT_TRUE(Near(p.At(320, 240), 0, 0, 255)) << p.At(320, 240).name().toStdString();  // only blue kept
        EXPECT_TRUE(Near(p.At(60, 240), 0, 0, 0)) << p.At(60, 240).name().toStdString();      // the pillar
    }
    {
        Probe p(out + QStringLiteral("long_(new).avi"));
        // Duration is in microseconds and compared in milliseconds. The margin of 120 ms is three
        // frames of 40 ms; an unclipped file would give about 2000.
        EXPECT_NEAR(p.decoder.Duration() / 1000.0, 800.0, 120.0);
    }
    {
        Probe p(out + QStringLiteral("grey_(new).mkv"));
        // Column 100 lies in the brightened half and column 540 in the untouched one. Grey 100 and
        // white are 155 apart, so no colour can pass both checks with a tolerance of 40.
        EXPECT_TRUE(Near(p.At(100, 240), 255, 255, 255)) << p.At(100, 240).name().toStdString();
        EXPECT_TRUE(Near(p.At(540, 240), 100, 100, 100)) << p.At(540, 240).name().toStdString();
    }

    // A second run finds nothing left to convert.
    EXPECT_FALSE(SetUpRun(*run, settings));
    run->DialogClosed();
    EXPECT_EQ(Entry(0).State, QStringLiteral("Done"));
}

// The sources are spoiled only after they were added, because the queue must first accept all
// three. The set-up then meets one file that exists but holds no media and one whose path is gone.
TEST_F(RunFixture, DamagedAndVanishedSourcesAreLeftOutAndTheOthersConvert)
{
    const QString good = Clip(QStringLiteral("good.avi"));
    const QString damaged = Clip(QStringLiteral("damaged.avi"));
    const QString vanished = Clip(QStringLiteral("vanished.avi"));
    AddFiles({damaged, good, vanished});
    ASSERT_EQ(doc.Queue.EntryCount(), 3);
    for (int row = 0; row < 3; ++row)
        SetProfile(row, Profile(QStringLiteral("MP4 - H.264 Video")));
    {
        // The scope closes the file, so the new bytes are written out before the set-up probes it.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, '\x5a'));
    }
    ASSERT_TRUE(QFile::remove(vanished));

    ASSERT_TRUE(SetUpRun(*run, settings));
    // Both bad files are named in one message, so the user is not asked once per file.
    ASSERT_EQ(prompt->messages().size(), 1);
    EXPECT_TRUE(prompt->messages()[0].contains(damaged));
    EXPECT_TRUE(prompt->messages()[0].contains(vanished));
    EXPECT_EQ(run->Job().TaskCount(), 1);
    run->Activate();
    ASSERT_TRUE(RunToEnd());
    run->DialogClosed();
    EXPECT_EQ(Entry(0).State, QStringLiteral("Ready"));
    EXPECT_EQ(Entry(1).State, QStringLiteral("Done"));
    EXPECT_EQ(Entry(2).State, QStringLiteral("Ready"));
    const QStringList outputs = QDir(settings.Build.OutputFolder).entryList(QDir::Files);
    // The exact list also shows that the entries left out leave no empty or partial output behind.
    EXPECT_EQ(outputs, QStringList{QStringLiteral("good_(new).mp4")});
}

TEST_F(RunFixture, AMissingOutputFolderStartsNothing)
{
    AddFiles({Clip(QStringLiteral("a.avi")), Clip(QStringLiteral("b.avi"))});
    for (int row = 0; row < 2; ++row)
        SetProfile(row, Profile(QStringLiteral("MP4 - H.264 Video")));
    settings.Build.OutputFolder = dir.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(SetUpRun(*run, settings));
    // The folder is checked once for the run, not per entry: two entries give a single message.
    EXPECT_EQ(prompt->messages(), QStringList{TConvertRun::NoOutputMessage()});
    EXPECT_FALSE(QDir(settings.Build.OutputFolder).exists());
    EXPECT_EQ(Entry(0).State, QStringLiteral("Ready"));
}

TEST_F(RunFixture, AFirstRunToTheDefaultOutputFolderMakesTheFolder)
{
    // The default folder beside the program does not exist before the first
    // conversion; a folder the user chose is still refused when missing.
    AddFiles({Clip(QStringLiteral("a.avi"))});
    SetProfile(0, Profile(QStringLiteral("MP4 - H.264 Video")));
    // The path is in native form, with backslashes on Windows, and must still be recognised as the
    // default folder.
    settings.Build.OutputFolder = QDir::toNativeSeparators(settings.Build.ProgramFolder + QStringLiteral("/Output"));
    // Guards the test itself: with the folder already there, the checks below would prove nothing.
    ASSERT_FALSE(QDir(settings.Build.OutputFolder).exists());
    EXPECT_TRUE(SetUpRun(*run, settings));
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QDir(settings.Build.OutputFolder).exists());
    run->Activate();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(Entry(0).State, QStringLiteral("Done"));
    EXPECT_TRUE(QFile::exists(settings.Build.OutputFolder + QStringLiteral("/a_(new).mp4")));
}

TEST_F(RunFixture, ARunThatCannotStartLeavesNoFileAndAnEmptyRunSaysWhy)
{
    AddFiles({Clip(QStringLiteral("a.avi"))});
    SetProfile(0, Profile(QStringLiteral("MP4 - H.264 Video")));
    // A copy is changed so that the second half of the test can use the intact settings, and its
    // refusal comes from the queue alone.
    TRunSettings noOverlay = settings;
    noOverlay.OverlayClip = dir.filePath(QStringLiteral("gone.dat"));
    EXPECT_FALSE(SetUpRun(*run, noOverlay));
    EXPECT_EQ(prompt->messages(), QStringList{TConvertRun::MissingFilesMessage()});
    // The output the set-up had created is gone with the run.
    EXPECT_TRUE(QDir(settings.Build.OutputFolder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(run->Job().TaskCount(), 0);

    // Setting the state by hand leaves the only entry finished. The earlier message is still in
    // the list, hence the look at the last one.
    Entry(0).State = QStringLiteral("Done");
    EXPECT_FALSE(SetUpRun(*run, settings));
    EXPECT_EQ(prompt->messages().last(), TConvertRun::NothingToConvertMessage());
}

TEST_F(RunFixture, FailedTaskWarnsRemovesItsOutputAndTheRunGoesOn)
{
    const QString first = Clip(QStringLiteral("first.avi"));
    const QString second = Clip(QStringLiteral("second.avi"));
    AddFiles({first, second});
    for (int row = 0; row < 2; ++row)
        SetProfile(row, Profile(QStringLiteral("MP4 - H.264 Video")));
    ASSERT_TRUE(SetUpRun(*run, settings));
    // The first source goes bad between the set-up and its conversion.
    {
        // Opening with Truncate empties the file. The set-up has already probed it, so the fault
        // shows only when its task runs.
        QFile f(first);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    run->Activate();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(prompt->messages(), QStringList{TConvertRun::TaskErrorMessage()});
    // value(0) gives a default entry when nothing was asked, so the test fails here instead of
    // reading past the list.
    EXPECT_EQ(prompt->asked.value(0).caption, QStringLiteral("Quorvane"));
    EXPECT_FALSE(QFile::exists(settings.Build.OutputFolder + QStringLiteral("/first_(new).mp4")));
    EXPECT_TRUE(QFile::exists(settings.Build.OutputFolder + QStringLiteral("/second_(new).mp4")));
    EXPECT_EQ(Entry(1).State, QStringLiteral("Done"));
    run->DialogClosed();
    // A failed entry returns to Ready when the dialog closes, so that a later run can take it up
    // again, while the finished one is skipped.
    EXPECT_EQ(Entry(0).State, QStringLiteral("Ready"));
}

TEST_F(RunFixture, ButtonsPauseResumeAndStopWithItsQuestion)
{
    ClipSpec longer;
    longer.frames = 250;
    AddFiles({Clip(QStringLiteral("a.avi"), longer), Clip(QStringLiteral("b.avi"), longer)});
    for (int row = 0; row < 2; ++row)
        SetProfile(row, Profile(QStringLiteral("MP4 - H.264 Video")));
    ASSERT_TRUE(SetUpRun(*run, settings));
    run->Activate();
    EXPECT_EQ(run->view().FirstButton, QStringLiteral("Pause"));
    EXPECT_TRUE(run->view().BackgroundEnabled);
    EXPECT_TRUE(run->Timer().isActive());
    run->FirstButtonClicked();
    EXPECT_EQ(run->view().FirstButton, QStringLiteral("Resume"));
    EXPECT_EQ(run->view().TrayPauseCaption, QStringLiteral("Resume"));
    EXPECT_TRUE(run->Job().Paused());
    // The timer counts the elapsed seconds, so it stands still during a pause.
    EXPECT_FALSE(run->Timer().isActive());

    // "Cancel" keeps the run as it was.
    prompt->answers.enqueue(PromptAnswer::Cancel);
    // False tells the caller to keep the dialog open. Declining must not resume the run either: it
    // stays active and paused.
    EXPECT_FALSE(run->CloseRequested());
    EXPECT_TRUE(run->Job().Active());
    EXPECT_TRUE(run->Job().Paused());

    run->TrayPauseClicked();
    EXPECT_EQ(run->view().FirstButton, QStringLiteral("Pause"));
    EXPECT_EQ(run->view().TrayPauseCaption, QStringLiteral("Pause"));
    EXPECT_FALSE(run->Job().Paused());
    EXPECT_TRUE(run->Timer().isActive());

    // "OK" stops it.
    run->FirstButtonClicked();
    prompt->answers.enqueue(PromptAnswer::Ok);
    EXPECT_TRUE(run->CloseRequested());
    EXPECT_EQ(prompt->messages(), (QStringList{TConvertRun::StopQuestion(), TConvertRun::StopQuestion()}));
    EXPECT_FALSE(run->Job().Active());
    // Stopping ends the job; the entries are checked after the dialog has closed. Both the one
    // under way and the one not yet begun are Ready again.
    run->DialogClosed();
    EXPECT_EQ(Entry(0).State, QStringLiteral("Ready"));
    EXPECT_EQ(Entry(1).State, QStringLiteral("Ready"));
}

TEST_F(RunFixture, TimerCyclesConvertingUntilProgressAndEstimatesTheRest)
{
    // Ticks are called directly and without a job, so nothing here depends on real time. Each tick
    // counts as one second and moves the bar by one; the dots after the word are gone again on the
    // fourth.
    run->TimerTick();
    EXPECT_EQ(run->view().CurrentText, QStringLiteral("Converting."));
    EXPECT_EQ(run->view().TotalText, QStringLiteral("Converting."));
    EXPECT_EQ(run->view().Current, 1);
    run->TimerTick();
    run->TimerTick();
    run->TimerTick();
    EXPECT_EQ(run->view().CurrentText, QStringLiteral("Converting"));
    EXPECT_EQ(run->view().Current, 4);
    EXPECT_EQ(run->view().ElapsedText, QStringLiteral("00:00:04"));
    EXPECT_EQ(run->view().RemainingText, QStringLiteral("00:00:00"));  // no percentage yet
}

TEST_F(RunFixture, AfterDoneOpensTheLastOutputAndExitPressesFinish)
{
    AddFiles({Clip(QStringLiteral("a.avi"))});
    SetProfile(0, Profile(QStringLiteral("MP4 - H.264 Video")));
    settings.AfterDone = 3;  // "Exit and Open Destination Folder"
    // With the sound off, opening the folder is the only platform call expected, so the whole list
    // can be compared below.
    settings.SoundOn = false;
    ASSERT_TRUE(SetUpRun(*run, settings));
    bool exited = false;
    // Connected before Activate, since the signal comes while the run finishes. Nobody presses the
    // button here: the after-done action does it by itself.
    QObject::connect(run.get(), &TConvertRun::exitProgram, [&] { exited = true; });
    run->Activate();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(exited);
    EXPECT_EQ(platform.calls(), (QStringList{QStringLiteral("ShowInFileManager:") + run->LastOutput()}));
}
