// The clip dialog without widgets: the span on the marker track, typed
// times, the playing position, playing the selection, and the entry's
// record while the dialog is open and after Cancel.
#include "converter/clip_presenter.h"
#include "tests/support/fake_preview_player.h"
#include "tests/support/temp_program_dir.h"

#include <gtest/gtest.h>

namespace {

struct ClipTest : ::testing::Test {
    QuorvaneDocument doc;
    FakePreviewPlayer player;
    TClipPresenter clip{doc, player};
    QModelIndex entry;

    void SetUp() override
    {
        player.duration = 399000000;  // 399 s: one second a pixel
        player.volume = 128;
        TTree e;
        e.SourcePath = QStringLiteral("/videos/clip.avi");
        e.Duration = player.duration;
        entry = doc.Queue.AppendEntry(e);
    }
    TTree& Row() { return doc.Queue.Row(entry); }
};

}  // namespace

TEST_F(ClipTest, OpensTheWholeFileAndCancelPutsTheRecordBack)
{
    Row().ClipStart = 7;
    Row().ClipEnd = 9;  // left over, ClipOn not set
    ASSERT_TRUE(clip.Activate(entry));
    EXPECT_EQ(player.calls, (QStringList{"Close", "OpenPaused /videos/clip.avi"}));
    const TClipView& v = clip.View();
    EXPECT_EQ(v.StartMarker, 22);
    EXPECT_EQ(v.EndMarker, 421);
    EXPECT_EQ(v.Edit1, "00:00:00.000");
    EXPECT_EQ(v.Edit2, "00:06:39.000");
    EXPECT_EQ(v.Label7, "00:06:39.000");
    EXPECT_EQ(v.Label3, "00:06:39.000");
    EXPECT_EQ(v.BarLeft, 28);
    EXPECT_EQ(v.BarWidth, 394);
    EXPECT_TRUE(v.PlayEnabled && v.SeekEnabled && v.VolumeEnabled);
    EXPECT_FALSE(v.PlaySelectionEnabled || v.PauseEnabled || v.StopEnabled || v.SetStartEnabled || v.SetEndEnabled);
    EXPECT_EQ(Row().ClipStart, 0);  // the record follows the dialog
    EXPECT_EQ(Row().ClipEnd, 399000000);

    clip.DragStart(122);
    EXPECT_EQ(Row().ClipStart, 100000000);
    clip.Cancel();
    clip.Close();
    EXPECT_EQ(Row().ClipStart, 7);
    EXPECT_EQ(Row().ClipEnd, 9);
    EXPECT_FALSE(player.open);
}

TEST_F(ClipTest, MarkersStaySevenPixelsApartAndPlaySelectionFollowsThem)
{
    ASSERT_TRUE(clip.Activate(entry));
    clip.DragStart(500);  // dragged onto (and past) the end marker
    EXPECT_EQ(clip.View().StartMarker, 414);
    EXPECT_EQ(clip.Start(), 392000000);
    EXPECT_EQ(clip.View().Edit1, "00:06:32.000");
    EXPECT_EQ(clip.View().BarLeft, 420);
    EXPECT_EQ(clip.View().BarWidth, 2);
    EXPECT_TRUE(clip.View().PlaySelectionEnabled);

    clip.DragEnd(0);
    EXPECT_EQ(clip.View().EndMarker, 421);  // cannot pass the start marker
    clip.DragStart(-40);
    EXPECT_EQ(clip.View().StartMarker, 22);
    EXPECT_FALSE(clip.View().PlaySelectionEnabled);  // the whole file again
    clip.DragEnd(100);
    EXPECT_EQ(clip.View().EndMarker, 100);
    EXPECT_EQ(Row().ClipEnd, 78000000);
    EXPECT_EQ(clip.View().Label3, "00:01:18.000");
    clip.DragStart(95);
    EXPECT_EQ(clip.View().StartMarker, 93);
    EXPECT_TRUE(clip.View().PlaySelectionEnabled);
}

TEST_F(ClipTest, TypedTimesAreReadNormalisedOrRefused)
{
    player.duration = 4000000000;  // over an hour
    ASSERT_TRUE(clip.Activate(entry));
    const int64_t whole = clip.End();

    clip.TypeStart("1:2:3.5");
    EXPECT_EQ(clip.Start(), 3723500000);
    EXPECT_EQ(clip.View().Edit1, "01:02:03.500");
    EXPECT_EQ(clip.View().StartMarker, 22 + 371);  // round(3723.5 s / (4000 s / 399))
    EXPECT_EQ(Row().ClipStart, 3723500000);

    for (const char* bad : {"00:00", "a:b:c", "01:02:03.500"}) {  // the last equals S
        clip.TypeEnd(bad);
        EXPECT_EQ(clip.End(), whole) << bad;
        EXPECT_EQ(clip.View().Edit2, "01:06:40.000") << bad;
    }
    clip.TypeStart("2:0:0");  // not below E
    EXPECT_EQ(clip.Start(), 3723500000);
    EXPECT_EQ(clip.View().Edit1, "01:02:03.500");

    clip.TypeEnd("5:00:00");  // beyond the file: taken
    EXPECT_EQ(clip.End(), int64_t(5) * 3600000000);
    EXPECT_EQ(Row().ClipEnd, int64_t(5) * 3600000000);
    EXPECT_EQ(clip.View().Edit2, "05:00:00.000");
    EXPECT_EQ(clip.View().Label3, "03:57:56.500");
}

TEST_F(ClipTest, ThePlayingPositionBecomesStartOrEndAndTheSelectionStopsAtItsEnd)
{
    ASSERT_TRUE(clip.Activate(entry));
    clip.Play();
    EXPECT_EQ(player.calls.last(), "Resume");
    player.Show(50000000);
    EXPECT_EQ(clip.View().Label8, "00:00:50.000");
    EXPECT_EQ(clip.View().Seek, 50);  // 50 s × 406 / 399 s
    EXPECT_TRUE(clip.View().SetStartEnabled && clip.View().SetEndEnabled);
    clip.SetStartHere();
    EXPECT_EQ(clip.Start(), 50000000);
    EXPECT_EQ(clip.View().StartMarker, 72);
    EXPECT_FALSE(clip.View().SetEndEnabled);  // until the next position
    player.Show(40000000);
    EXPECT_FALSE(clip.View().SetEndEnabled);  // before S
    player.Show(150000000);
    clip.SetEndHere();
    EXPECT_EQ(clip.End(), 150000000);
    EXPECT_EQ(Row().ClipEnd, 150000000);
    EXPECT_EQ(clip.View().Label3, "00:01:40.000");

    clip.Pause();
    player.calls.clear();
    clip.PlaySelectionPressed();
    EXPECT_EQ(player.calls, (QStringList{"Seek 50000000", "Resume"}));
    player.Show(100000000);
    EXPECT_FALSE(player.paused);
    player.Show(150000000);  // reaching E pauses
    EXPECT_TRUE(player.paused);

    // After Stop the selection opens the file again, paused, then seeks.
    clip.Stop();
    EXPECT_FALSE(clip.View().SetStartEnabled || clip.View().SetEndEnabled || clip.View().SeekEnabled);
    player.calls.clear();
    clip.PlaySelectionPressed();
    EXPECT_EQ(player.calls, (QStringList{"OpenPaused /videos/clip.avi", "Seek 50000000", "Resume"}));
}

TEST_F(ClipTest, AReopenedClipAFileOfUnknownLengthAndAFileThatWillNotOpen)
{
    Row().ClipOn = true;
    Row().ClipStart = 100000000;
    Row().ClipEnd = 102000000;  // 2 pixels apart
    ASSERT_TRUE(clip.Activate(entry));
    EXPECT_EQ(clip.View().StartMarker, 122);
    EXPECT_EQ(clip.View().EndMarker, 128);  // kept 6 pixels to the right
    EXPECT_EQ(clip.View().Edit2, "00:01:42.000");
    EXPECT_TRUE(clip.View().PlaySelectionEnabled);
    clip.Close();

    // D = 0: position events change nothing.
    player.duration = 0;
    Row().ClipOn = false;
    ASSERT_TRUE(clip.Activate(entry));
    const TClipView before = clip.View();
    player.Show(5000000);
    EXPECT_EQ(clip.View(), before);
    clip.Close();

    player.failOpen = true;
    Row().ClipStart = 5;
    EXPECT_FALSE(clip.Activate(entry));
    EXPECT_EQ(Row().ClipStart, 5);
}
