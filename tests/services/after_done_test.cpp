/*
 * Checks what follows a finished job: the chosen action, the completion sound, the wordings and
 * the stored choice. Actions and sounds go to a fake platform that records calls as text, such as
 * "OpenPath:" followed by the path, so the tests compare lists of strings. One index ties the
 * parts together: it selects the action in PerformAfterDone, the entry in the wordings and the
 * value AfterDoneChoice holds. Recorded calls add up until clear(), so each test that uses the
 * fake clears it before acting.
 */
#include "services/after_done.h"
#include "services/after_done_choice.h"
#include "tests/support/temp_program_dir.h"
#include "tests/support/test_clips.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// One row of the table below. lastExists puts the clip on disk, while lastKnown decides whether
// its path is passed at all; calls and exits are the expected platform calls and return value.
struct AfterDoneCase {
    int index;
    bool lastExists;
    bool lastKnown;
    QStringList calls;
    bool exits;
};

}  // namespace

TEST(AfterDone, EachIndexReachesThePlatformAsChosen)
{
    TempProgramDir dir;
    const QString folder = dir.path() + "OutputVideo/";
    const QString last = folder + "clip_(new).avi";
    const AfterDoneCase cases[] = {
        {0, true, true, {}, false},
        {1, true, true, {}, true},
        {2, true, true, {"ShowInFileManager:" + last}, false},
        {2, false, true, {"OpenPath:" + folder}, false},  // deleted since: the folder opens
        {2, false, false, {"OpenPath:" + folder}, false}, // nothing finished yet
        {3, true, true, {"ShowInFileManager:" + last}, true},
        {3, false, true, {"OpenPath:" + folder}, true},
        {4, true, true, {"Restart:"}, false},
        {5, true, true, {"Shutdown:"}, false},
        {6, true, true, {}, false},
        {-1, true, true, {}, false},
    };
    for (const AfterDoneCase& c : cases) {
        dir.write("OutputVideo/keep.txt", "x");
        // The rows share one folder, so the clip of the row before must go. Otherwise {2, false,
        // true} would find it and expect the wrong call.
        QFile::remove(last);
        if (c.lastExists)
            dir.write("OutputVideo/clip_(new).avi", "data");
        FakePlatform& fake = TestPlatform();
        fake.clear();
        const bool exits = PerformAfterDone(c.index, c.lastKnown ? last : QString(), folder, fake);
        EXPECT_EQ(fake.calls(), c.calls) << "index " << c.index << " last exists " << c.lastExists;
        EXPECT_EQ(exits, c.exits) << "index " << c.index;
    }
}

TEST(AfterDone, CompletionSoundPlaysOncePerCallAndOnlyWhenOnAndPlayable)
{
    TempProgramDir dir;
    MakeTestWave(dir.file("Complete.wav"));
    // Four bytes only: the file exists and opens, but holds no sound.
    dir.write("Broken.wav", "RIFF");
    FakePlatform& fake = TestPlatform();
    fake.clear();
    EXPECT_TRUE(PlayCompletionSound(true, dir.file("Complete.wav"), fake));
    EXPECT_TRUE(PlayCompletionSound(true, dir.file("Complete.wav"), fake));
    EXPECT_FALSE(PlayCompletionSound(false, dir.file("Complete.wav"), fake));
    EXPECT_FALSE(PlayCompletionSound(true, QString(), fake));
    QString missing;
    EXPECT_FALSE(PlayCompletionSound(true, dir.file("Missing.wav"), fake, &missing));
    EXPECT_EQ(missing, "") << "a missing file plays nothing, untold";
    // Files that do not play are reported in a sentence naming them, and
    // nothing reaches the sound output.
    const struct {
        QString file;
        QString why;
    } bad[] = {
        {dir.path(), "not a file"},
        {dir.file("Broken.wav"), "not a wave file"},
    };
    for (const auto& c : bad) {
        QString problem;
        EXPECT_FALSE(PlayCompletionSound(true, c.file, fake, &problem));
        EXPECT_TRUE(problem.startsWith("The sound file \"" + c.file + "\" can not be played")) << problem.toStdString();
        EXPECT_TRUE(problem.contains(c.why)) << problem.toStdString();
    }
    // The list was not cleared since the start, so two entries show that all the refused calls
    // above added nothing.
    EXPECT_EQ(fake.calls(), QStringList({"PlayWave:" + dir.file("Complete.wav"), "PlayWave:" + dir.file("Complete.wav")}));
}

TEST(AfterDone, ListAndMenuWordingOfBothPrograms)
{
    EXPECT_EQ(AfterDoneListItems().value(3), "Exit and Open Destinaltion Folder");
    EXPECT_EQ(AfterDoneMenuItems(true).value(0), "No Actions");
    EXPECT_EQ(AfterDoneMenuItems(false).value(0), "No Action");
    EXPECT_EQ(AfterDoneMenuItems(false).value(3), "Exit and Open Destination Folder");
    // Six entries are the indexes 0 to 5, so the 6 in the first test lies just past the menu.
    EXPECT_EQ(AfterDoneMenuItems(true).size(), 6);
}

TEST(AfterDoneChoice, MenuAndListFollowOneIndex)
{
    AfterDoneChoice choice(2);
    QSignalSpy spy(&choice, &AfterDoneChoice::changed);
    // Only this call changes the value 2 to 5 and signals; the repeated 5 and the out-of-range 9
    // and -1 do neither.
    choice.setIndex(5);  // "Shut Down" chosen in the menu
    choice.setIndex(5);
    choice.setIndex(9);
    choice.setIndex(-1);
    EXPECT_EQ(choice.index(), 5);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 5);
    // The constructor turns an out-of-range index into 0, whereas setIndex keeps the value it had.
    EXPECT_EQ(AfterDoneChoice(7).index(), 0);
}
