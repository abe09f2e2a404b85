// The preview without widgets: play, resume, the state table, the slider's
// pixel arithmetic, volume and mute, and snapshots.
#include "tests/support/temp_program_dir.h"
#include "tests/support/fake_preview_player.h"
#include "watermark/job/preview_presenter.h"

#include <QDir>
#include <QImageReader>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct PreviewTest : ::testing::Test {
    TempProgramDir program;
    TessalineDocument doc;
    FakePreviewPlayer player;
    TPreviewPresenter preview{doc, player};
    QStringList tips;

    void SetUp() override
    {
        QObject::connect(&preview, &TPreviewPresenter::tips, [this](const QString& t) { tips << t; });
        AddSource(QStringLiteral("/videos/holiday.mp4"));
        player.picture = QImage(64, 48, QImage::Format_RGB32);
        player.picture.fill(qRgb(200, 30, 40));
    }
    void AddSource(const QString& path)
    {
        TList_item item;
        item.FileName = path;
        item.DisplayName = path;
        item.Duration = 100000000;
        doc.SourceList.push_back(item);
        doc.CurrentSource = static_cast<int>(doc.SourceList.size()) - 1;
    }
};

} // namespace

TEST_F(PreviewTest, PlayTwiceResumesAndTheStateTableFollows)
{
    preview.SetPlayEnabled(true);
    preview.Play();
    EXPECT_EQ(player.calls, (QStringList{"Close", "Open /videos/holiday.mp4"}));
    EXPECT_EQ(player.volume, 240);
    EXPECT_EQ(player.bits, 32);
    EXPECT_EQ(doc.VideoDuration, 100000000);
    TPreviewView playing = preview.View();
    EXPECT_FALSE(playing.PlayVisible);
    EXPECT_TRUE(playing.StopEnabled && playing.DisplayVisible && playing.SnapshotEnabled);

    preview.Pause();
    EXPECT_TRUE(preview.View().PlayVisible);
    player.calls.clear();
    preview.Play(); // the same source: resumes
    EXPECT_EQ(player.calls, QStringList{"Resume"});
    EXPECT_FALSE(preview.View().PlayVisible);

    // Played to the end: the play button shows, and pressing it plays the
    // file again from the start (the player is not paused, so no resume).
    player.End();
    EXPECT_TRUE(preview.View().PlayVisible);
    player.calls.clear();
    preview.Play();
    EXPECT_EQ(player.calls, QStringList{"Seek 0"});
    EXPECT_FALSE(preview.View().PlayVisible);
    EXPECT_TRUE(preview.View().StopEnabled);

    // Another source: reopened.
    AddSource(QStringLiteral("/videos/other.mkv"));
    player.calls.clear();
    preview.Play();
    EXPECT_EQ(player.calls, (QStringList{"Close", "Open /videos/other.mkv"}));

    preview.Stop();
    const TPreviewView stopped = preview.View();
    EXPECT_FALSE(stopped.DisplayVisible || stopped.StopEnabled || stopped.SnapshotEnabled);
    EXPECT_TRUE(stopped.PlayVisible && stopped.PlayEnabled);
    EXPECT_EQ(stopped.PositionKnob, 445);
    EXPECT_EQ(stopped.PositionBar, 0);
}

TEST_F(PreviewTest, PlayWithoutSourceDoesNothingAndAFailedOpenIsTold)
{
    doc.CurrentSource = -1;
    preview.Play();
    EXPECT_TRUE(player.calls.isEmpty());
    doc.CurrentSource = 0;
    player.failOpen = true;
    preview.Play();
    EXPECT_EQ(tips, QStringList{"Can not open /videos/holiday.mp4"});
    EXPECT_FALSE(preview.View().DisplayVisible);
}

TEST_F(PreviewTest, PositionSliderPixelArithmetic)
{
    preview.Play();
    // Position events: 370 × time div duration + 445; the bar from 446.
    emit player.PositionChanged(50000000);
    EXPECT_EQ(preview.View().PositionKnob, 630);
    EXPECT_EQ(preview.View().PositionBar, 184);
    emit player.PositionChanged(100000000);
    EXPECT_EQ(preview.View().PositionKnob, 815 - 1);

    // Dragging to the far right of a 100 s video seeks to
    // (814 − 445) × round(100 000 000 / 370), just under the end; playing
    // pauses for the drag and resumes on release.
    player.calls.clear();
    preview.DragPosition(900);
    EXPECT_EQ(preview.View().PositionKnob, 814);
    EXPECT_EQ(preview.SeekTarget(), int64_t(369) * 270270);
    EXPECT_EQ(player.seekedTo, 99729630);
    EXPECT_EQ(player.calls, (QStringList{"Pause", "Seek 99729630"}));
    emit player.PositionChanged(1000); // ignored while dragging
    EXPECT_EQ(preview.View().PositionKnob, 814);
    preview.DragPosition(445);
    EXPECT_EQ(player.seekedTo, 0);
    preview.ReleasePosition();
    EXPECT_EQ(player.calls.last(), QStringLiteral("Resume"));

    // A paused player stays paused after the drag.
    preview.Pause();
    player.calls.clear();
    preview.DragPosition(500);
    preview.ReleasePosition();
    EXPECT_EQ(player.calls, QStringList{"Seek 14864850"});

    // An unknown duration (0) keeps the knob at the start: no division.
    doc.VideoDuration = 0;
    emit player.PositionChanged(5000000);
    EXPECT_EQ(preview.View().PositionKnob, 445);
    preview.DragPosition(600);
    EXPECT_EQ(preview.SeekTarget(), 0);
}

TEST_F(PreviewTest, VolumeKnobAndMute)
{
    preview.Play();
    preview.DragVolume(792);
    EXPECT_EQ(player.volume, 120);
    EXPECT_EQ(preview.View().VolumeBar, 20);
    preview.DragVolume(700);
    EXPECT_EQ(player.volume, 0);
    preview.ReleaseVolume(false);
    EXPECT_EQ(preview.View().VolumeKnob, 772);
    preview.ReleaseVolume(true); // an empty list: back to full
    EXPECT_EQ(preview.View().VolumeKnob, 812);
    EXPECT_EQ(preview.View().VolumeBar, 45);
    EXPECT_EQ(player.volume, 240);

    preview.SetMuted(true, false); // without sources nothing happens
    EXPECT_FALSE(preview.View().Muted);
    preview.DragVolume(790);
    preview.SetMuted(true, true);
    EXPECT_TRUE(preview.View().Muted);
    EXPECT_TRUE(player.muted);
    preview.SetMuted(false, true);
    EXPECT_FALSE(player.muted);
    EXPECT_EQ(preview.View().VolumeKnob, 790); // shown again at the same place
}

TEST_F(PreviewTest, SnapshotNamesNeverOverwrite)
{
    const QString folder = program.path() + QStringLiteral("OutputPicture/");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(preview.SnapFolder(), folder);
    const QDateTime when(QDate(2024, 5, 1), QTime(13, 5, 9));
    EXPECT_TRUE(preview.SnapJpeg());
    EXPECT_EQ(preview.SnapshotPath(folder, when), folder + QStringLiteral("holiday(2024-05-01 13.05.09).JPG"));

    // A long path: the list shows it cut, the snapshot keeps the
    // file's whole name.
    AddSource(QStringLiteral("/videos/a very long name for a video clip of the summer.mkv"));
    doc.SourceList.back().DisplayName = QStringLiteral("/../a very long name for a video clip of the ..");
    EXPECT_EQ(preview.SnapshotPath(folder, when),
              folder + QStringLiteral("a very long name for a video clip of the summer(2024-05-01 13.05.09).JPG"));
    doc.SourceList.pop_back();
    doc.CurrentSource = 0;

    QSignalSpy saved(&preview, &TPreviewPresenter::snapshotSaved);
    preview.Play();
    ASSERT_TRUE(preview.Snapshot(when));
    ASSERT_TRUE(preview.Snapshot(when)); // the same second: a new name
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[1][0].toString(), folder + QStringLiteral("holiday(2024-05-01 13.05.09)_(new).JPG"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("holiday(2024-05-01 13.05.09).JPG")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("holiday(2024-05-01 13.05.09)_(new).JPG")));
    QImageReader reader(folder + QStringLiteral("holiday(2024-05-01 13.05.09).JPG"));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage back = reader.read();
    EXPECT_EQ(back.size(), QSize(64, 48));
    EXPECT_NEAR(qRed(back.pixel(30, 20)), 200, 3); // quality 100

    preview.SetSnapJpeg(false);
    EXPECT_FALSE(preview.SnapJpeg());
    ASSERT_TRUE(preview.Snapshot(when));
    EXPECT_EQ(QImageReader(folder + QStringLiteral("holiday(2024-05-01 13.05.09).BMP")).format(), QByteArray("bmp"));
    EXPECT_TRUE(tips.isEmpty());

    // A folder that cannot be written: the message, nothing else.
    preview.SetSnapFolder(program.path() + QStringLiteral("missing"));
    EXPECT_EQ(preview.SnapFolder(), program.path() + QStringLiteral("missing/"));
    EXPECT_FALSE(preview.Snapshot(when));
    EXPECT_EQ(tips, QStringList{"Error, picture has not been saved."});

    // Nothing on screen: nothing happens.
    preview.Stop();
    tips.clear();
    EXPECT_FALSE(preview.Snapshot(when));
    EXPECT_TRUE(tips.isEmpty());
}

TEST_F(PreviewTest, SnapshotFolderFallsBackToTheProgramFolder)
{
    EXPECT_EQ(preview.SnapFolder(), program.path());
}
