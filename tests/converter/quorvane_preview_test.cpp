// quorvane's preview without widgets: the selection and the player, the
// state table, the slider's drag and seek, and snapshots with the
// preferences' folder, format and counter (kept in "Setup.ini").
#include "converter/preferences_presenter.h"
#include "converter/quorvane_preview_presenter.h"
#include "services/after_done_choice.h"
#include "services/ini_file.h"
#include "tests/support/fake_preview_player.h"
#include "tests/support/temp_program_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Drives the preview presenter with a fake player that records its calls, and checks the state of
// the controls without a real video or window. Tests add entries to the queue, select one, then
// act on the presenter or make the player report a position or the end. Results are read from
// View(), the recorded calls, the saved pictures and "Setup.ini". Members are built in the order
// declared: the program folder comes first because the preferences take its path, and the
// presenter follows the document, player and preferences it is given.
struct QuorvanePreviewTest : ::testing::Test {
    TempProgramDir program;
    QuorvaneDocument doc;
    FakePreviewPlayer player;
    AfterDoneChoice afterDone{0};
    TPreferencesPresenter preferences{program.path(), afterDone};
    TQuorvanePreviewPresenter preview{doc, player, preferences};
    QStringList warnings;

    void SetUp() override
    {
        QObject::connect(&preview, &TQuorvanePreviewPresenter::warning, [this](const QString& t) { warnings << t; });
        player.picture = QImage(64, 48, QImage::Format_RGB32);
        player.picture.fill(qRgb(30, 200, 40));
    }
    QModelIndex Add(const QString& path, int64_t duration)
    {
        TTree e;
        e.SourcePath = path;
        e.DisplayName = QFileInfo(path).fileName();
        e.Duration = duration;
        return doc.Queue.AppendEntry(e);
    }
    IniFile Setup() const { return IniFile(program.file("Setup.ini")); }
};

}  // namespace

TEST_F(QuorvanePreviewTest, AnotherSelectionClosesThePlayerAndPlayOpensTheNewFileFromTheStart)
{
    const QModelIndex a = Add(QStringLiteral("/videos/a.avi"), 90000000);
    // 3723500000 µs is 3723.5 s, or 1 h 2 min 3.5 s, the total expected below.
    const QModelIndex b = Add(QStringLiteral("/videos/b.mp4"), 3723500000);
    preview.SelectEntry(a);
    EXPECT_EQ(doc.PreviewFile, "/videos/a.avi");
    EXPECT_TRUE(preview.View().PlayEnabled);
    EXPECT_FALSE(preview.View().PauseEnabled || preview.View().StopEnabled || preview.View().SnapshotEnabled);
    EXPECT_EQ(preview.View().TotalText, "00:01:30.000");

    player.duration = 90000000;
    preview.Play();
    EXPECT_EQ(player.file, "/videos/a.avi");
    player.Show(45000000);
    // 45 s of 90 s is half of the slider's 270 steps, hence 135.
    EXPECT_EQ(preview.View().Slider, 135);
    EXPECT_EQ(preview.View().CurrentText, "00:00:45.000");

    player.calls.clear();
    preview.SelectEntry(a);  // the same file: nothing happens
    EXPECT_TRUE(player.calls.isEmpty());
    preview.SelectEntry(b);
    // Selecting another file closes the old one but opens nothing; opening waits for Play().
    EXPECT_EQ(player.calls, QStringList{"Close"});
    EXPECT_FALSE(player.open);
    const TQuorvanePreviewView& v = preview.View();
    EXPECT_TRUE(v.PlayEnabled);
    EXPECT_FALSE(v.PauseEnabled || v.StopEnabled || v.SnapshotEnabled || v.SliderEnabled || v.DisplayVisible);
    EXPECT_EQ(v.Slider, 0);
    EXPECT_EQ(v.CurrentText, "00:00:00.000");
    EXPECT_EQ(v.TotalText, "01:02:03.500");

    preview.Play();
    // mid(1) skips the Close made by the selection. Play() sends a Close of its own before Open,
    // even with the player already closed.
    EXPECT_EQ(player.calls.mid(1), (QStringList{"Close", "Open /videos/b.mp4"}));

    // Nothing selected: closed, PreviewFile empty, every control off.
    preview.SelectEntry({});
    EXPECT_FALSE(player.open);
    EXPECT_TRUE(doc.PreviewFile.isEmpty());
    EXPECT_FALSE(preview.View().PlayEnabled || preview.View().SliderEnabled || preview.View().VolumeEnabled);
    player.calls.clear();
    preview.Play();
    EXPECT_TRUE(player.calls.isEmpty());
}

TEST_F(QuorvanePreviewTest, TheStateTable)
{
    preview.SelectEntry(Add(QStringLiteral("/videos/a.avi"), 60000000));
    player.volume = 77;
    preview.Play();
    // v is a copy of the state at this moment, so it has to be taken again after each step.
    TQuorvanePreviewView v = preview.View();
    EXPECT_TRUE(v.DisplayVisible && v.SliderEnabled && v.PauseEnabled && v.StopEnabled && v.SnapshotEnabled);
    EXPECT_FALSE(v.PlayEnabled);
    EXPECT_TRUE(v.VolumeEnabled);
    EXPECT_EQ(v.Volume, 77);  // taken from the player when the file opened
    EXPECT_EQ(v.ProgressWidth, 0);

    preview.Pause();
    v = preview.View();
    EXPECT_TRUE(v.PlayEnabled && v.StopEnabled && v.SnapshotEnabled);
    EXPECT_FALSE(v.PauseEnabled);
    player.calls.clear();
    preview.Play();  // the open file resumes
    EXPECT_EQ(player.calls, QStringList{"Resume"});

    // Played to the end: back to the start, paused.
    player.calls.clear();
    // The end is handled by a seek and a pause, not by closing, so the file stays open and Play is
    // offered again.
    player.End();
    EXPECT_EQ(player.calls, (QStringList{"Seek 0", "Pause"}));
    EXPECT_TRUE(preview.View().PlayEnabled);

    // A position halfway gives Stop() something to reset. Slider and time fall to zero, while the
    // strip ends 1 wide, not the 0 seen after opening.
    player.Show(30000000);
    preview.Stop();
    v = preview.View();
    EXPECT_TRUE(v.PlayEnabled);
    EXPECT_FALSE(v.PauseEnabled || v.StopEnabled || v.SnapshotEnabled || v.SliderEnabled || v.DisplayVisible);
    EXPECT_EQ(v.CurrentText, "00:00:00.000");
    EXPECT_EQ(v.Slider, 0);
    EXPECT_EQ(v.ProgressWidth, 1);
}

TEST_F(QuorvanePreviewTest, ADragToTheMiddleOfATenMinuteFileSeeksToFiveMinutesAndPlaysOn)
{
    player.duration = 600000000;
    preview.SelectEntry(Add(QStringLiteral("/videos/long.mkv"), player.duration));
    preview.Play();
    player.calls.clear();
    // The flag true marks a move by the user. The playing file is paused before the seek, and 135
    // of 270 steps in 600 s gives 300 s. ResumeAfterSeek() remembers that it was playing.
    preview.SliderMoved(135, true);
    EXPECT_EQ(player.calls, (QStringList{"Pause", "Seek 300000000"}));
    EXPECT_TRUE(preview.Seeking());
    EXPECT_TRUE(preview.ResumeAfterSeek());
    EXPECT_EQ(preview.View().ProgressWidth, 120);  // round(135 − 135 × 0.11)
    player.Show(12000000);  // an older picture does not move the slider back
    EXPECT_EQ(preview.View().Slider, 135);

    player.calls.clear();
    // The release seeks once more, to the final position, before it resumes, and then clears both
    // flags.
    preview.SliderReleased(135);
    EXPECT_EQ(player.calls, (QStringList{"Seek 300000000", "Resume"}));
    EXPECT_FALSE(preview.Seeking() || preview.ResumeAfterSeek());
    EXPECT_FALSE(player.paused);
    EXPECT_TRUE(preview.View().PauseEnabled);
    EXPECT_FALSE(preview.View().PlayEnabled);

    // Dragging while paused seeks and stays paused.
    preview.Pause();
    player.calls.clear();
    preview.SliderMoved(270, true);
    preview.SliderReleased(270);
    // One seek comes from the move and one from the release. There is no Pause, as the player is
    // paused already, and no Resume, as it was not playing before the drag. Step 270 is the far
    // end, so it maps to the full length.
    EXPECT_EQ(player.calls, (QStringList{"Seek 600000000", "Seek 600000000"}));
    EXPECT_TRUE(player.paused);
    // A move made by code only moves the strip.
    player.calls.clear();
    preview.SliderMoved(27, false);
    EXPECT_TRUE(player.calls.isEmpty());
    // round(27 − 27 × 0.11) = round(24.03) = 24.
    EXPECT_EQ(preview.View().ProgressWidth, 24);
}

TEST_F(QuorvanePreviewTest, AFileOfUnknownLengthAndALentPlayerLeaveTheControlsAlone)
{
    player.duration = 0;
    preview.SelectEntry(Add(QStringLiteral("/videos/a.avi"), 0));
    preview.Play();
    const TQuorvanePreviewView before = preview.View();
    player.Show(5000000);  // D = 0: no slider, no time
    EXPECT_EQ(preview.View(), before);

    player.duration = 60000000;
    preview.Stop();
    // While the player is lent, the presenter must ignore what it reports. The length of 60 s set
    // above matters: with 0 the slider would stay put anyway and the check would prove nothing.
    preview.Lend();
    player.OpenPaused(QStringLiteral("/videos/a.avi"));
    player.Show(30000000);
    player.Close();
    EXPECT_EQ(preview.View().Slider, 0);
    EXPECT_FALSE(preview.View().SliderEnabled);
    // The entry is still selected, so Play is offered again once the player is back.
    preview.Return();
    EXPECT_TRUE(preview.View().PlayEnabled);
}

TEST_F(QuorvanePreviewTest, ASnapshotOfClipAviWithCounterFourAsPngIsClip5)
{
    const QString folder = program.path() + QStringLiteral("shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    preferences.SetSnapshotFolderPath(folder);
    // The counter holds the last number used, so 4 leads to clip_5.
    preferences.SetSnapshotCounter(4);
    preferences.SetSnapshotFormat(5);
    preview.SelectEntry(Add(QStringLiteral("/videos/clip.avi"), 60000000));
    preview.Play();
    // Created after the counter was set, so it counts just the change made by the snapshot.
    QSignalSpy counted(&preferences, &TPreferencesPresenter::snapshotCounterChanged);

    ASSERT_TRUE(preview.Snapshot());
    const QString first = folder + QStringLiteral("/clip_5.PNG");
    QImageReader reader(first);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), QSize(64, 48));
    EXPECT_EQ(Setup().ReadInteger("Setup", "Snapshot_count", 0), 5);
    ASSERT_EQ(counted.size(), 1);
    EXPECT_EQ(counted[0][0].toInt(), 5);

    // A picture already there under the next number is passed over, never
    // replaced; JPEG is the first format of the list.
    preferences.SetSnapshotFormat(0);
    QFile taken(folder + QStringLiteral("/clip_6.JPG"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();
    ASSERT_TRUE(preview.Snapshot());
    // Four bytes is the length of "mine", so the file was left alone. The stored counter goes from
    // 5 to 7, taking in the number passed over.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/clip_6.JPG")).size(), 4);
    EXPECT_EQ(QImageReader(folder + QStringLiteral("/clip_7.JPG")).format(), "jpeg");
    EXPECT_EQ(Setup().ReadInteger("Setup", "Snapshot_count", 0), 7);
    EXPECT_TRUE(warnings.isEmpty());

    // No picture yet: nothing happens.
    player.picture = QImage();
    // A null picture makes Snapshot() return false with the counter unchanged, so no number is
    // lost.
    EXPECT_FALSE(preview.Snapshot());
    EXPECT_EQ(Setup().ReadInteger("Setup", "Snapshot_count", 0), 7);
}

TEST_F(QuorvanePreviewTest, AMissingSnapshotFolderWarnsAndSavesNothing)
{
    const QString folder = program.path() + QStringLiteral("gone");
    preferences.SetSnapshotFolderPath(folder);
    preferences.SetSnapshotCounter(2);
    preview.SelectEntry(Add(QStringLiteral("/videos/clip.avi"), 60000000));
    preview.Play();
    // This folder is not created on demand: the attempt gives one warning, and the counter stays
    // at 2.
    EXPECT_FALSE(preview.Snapshot());
    EXPECT_EQ(warnings, QStringList{"Can not found specified folder, picture has not been saved."});
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(Setup().ReadInteger("Setup", "Snapshot_count", 0), 2);

    // The default folder beside the program is made on first use.
    preferences.SetSnapshotFolderPath(program.path() + QStringLiteral("Snapshot"));
    warnings.clear();
    EXPECT_TRUE(preview.Snapshot());
    // Number 3 follows from the counter of 2 that the failed attempt left alone. No format was set
    // in this test, so JPG is the default.
    EXPECT_TRUE(QFileInfo::exists(program.file("Snapshot/clip_3.JPG")));
    EXPECT_TRUE(warnings.isEmpty());
}
