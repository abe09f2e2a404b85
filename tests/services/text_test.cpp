#include "services/path_text.h"
#include "services/program_dir.h"
#include "services/rounding.h"
#include "services/time_text.h"
#include "tests/support/temp_program_dir.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(TimeText, FormatsHoursUnwrappedAndMilliseconds)
{
    EXPECT_EQ(TimeText(0), "00:00:00");
    EXPECT_EQ(TimeText(3'723'999'999), "01:02:03");
    EXPECT_EQ(TimeText(int64_t(100) * 3600 * 1000000), "100:00:00");
    EXPECT_EQ(TimeTextMs(3'723'045'999), "01:02:03.045");
    EXPECT_EQ(TimeTextMs(40'000), "00:00:00.040");
}

TEST(TimeText, ParsesItsOwnForms)
{
    EXPECT_EQ(ParseTimeText("01:02:03.045"), 3'723'045'000);
    EXPECT_EQ(ParseTimeText("00:00:01.5"), 1'500'000);
    EXPECT_EQ(ParseTimeText("25:00:00"), int64_t(25) * 3600 * 1000000);
    for (const char* bad : {"", "1:2", "00:61:00", "aa:bb:cc", "00:00:00.1234567"})
        EXPECT_FALSE(ParseTimeText(bad).has_value()) << bad;
    for (int64_t us : {int64_t(0), int64_t(59'999'000), int64_t(3'599'001'000)})
        EXPECT_EQ(ParseTimeText(TimeTextMs(us)), us);
}

TEST(TimeText, ClipDialogReadingOfTypedTimes)
{
    const struct {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        {"1:2:3.5", 3'723'500'000},          // shown as 01:02:03.500
        {"00:00:00.000", 0},
        {"0:90:0", 5'400'000'000},           // minutes are not bounded
        {"0.5:0:0", 1'800'000'000},          // fractions in any part
        {" 0 : 1 : 2.0005 ", 62'000'500},    // blanks around parts
        {"00:00", std::nullopt},             // two parts
        {"1:2:3:4", std::nullopt},
        {"a:b:c", std::nullopt},
        {"1::3", std::nullopt},
        {"0:-1:0", std::nullopt},            // before the file's start
        {"0:0:-0.5", std::nullopt},
        {"nan:0:0", std::nullopt},
        {"inf:0:0", std::nullopt},
        {"9999999999:0:0", std::nullopt},    // does not fit
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseClipTime(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(TimeTextMs(*ParseClipTime("1:2:3.5")), "01:02:03.500");
}

TEST(ShortenPath, LosesDeepestFoldersFirstThenCuts)
{
    const QString p = "/a/b/c/file.avi";
    EXPECT_EQ(ShortenPath(p, 15, 15), p);
    EXPECT_EQ(ShortenPath(p, 16, 16), p);
    // One pass makes "/a/b/../file.avi" (16); the next drops "/.." and the
    // next folder: "/a/../file.avi" (14).
    EXPECT_EQ(ShortenPath(p, 14, 14), "/a/../file.avi");
    // "/a/b/../file.avi" (16) is too long for 15: "/a/../file.avi" (14).
    EXPECT_EQ(ShortenPath("/a/b/../file.avi", 15, 15), "/a/../file.avi");
    EXPECT_EQ(ShortenPath(p, 12, 12), "/../file.avi");
    // Nothing more to remove: the text is cut and ".." appended.
    EXPECT_EQ(ShortenPath(p, 8, 8), "/../file..");
}

TEST(ShortenPath, ListAndRunDialogLimits)
{
    const QString longPath = "/home/someone/Videos/holiday/2026/summer/beach/evening/clip_number_0001.avi";
    const QString list = ShortenPath(longPath, 45, 45);
    EXPECT_LE(list.size(), 45 + 2);
    EXPECT_EQ(list, "/home/someone/Videos/../clip_number_0001.avi");
    const QString dialog = ShortenPath("Current Clip [1/3]: ", longPath, 63, 63);
    EXPECT_LT(dialog.size(), 64);
    EXPECT_EQ(dialog, "Current Clip [1/3]: /home/someone/../clip_number_0001.avi");
    // A name that is too long on its own is cut to 63 characters + "..".
    const QString name = "/" + QString(80, 'x') + ".avi";
    EXPECT_EQ(ShortenPath(name, 63, 63), name.left(63) + "..");
}

TEST(ShortenPath, RunDialogLabelKeepsItsOwnSlash)
{
    // quorvane shortens the whole label; the "/" of "[1/3]" is no folder.
    const QString label = "Current Clip [1/3]: ";
    const QString deep = "/home/someone/Videos/out/";
    const QString name38 = QString(34, 'n') + ".mp4";
    EXPECT_EQ(ShortenPath(label, deep + name38, 63, 63), label + "/../" + name38);
    // A longer name: the root's "/.." goes as well, then nothing is left to
    // remove and the text is cut; the label stays whole.
    const QString name40 = QString(36, 'n') + ".mp4";
    EXPECT_EQ(ShortenPath(label, deep + name40, 63, 63), label + "/" + name40);
    const QString name60 = QString(56, 'n') + ".mp4";
    EXPECT_EQ(ShortenPath(label, deep + name60, 63, 63), (label + "/" + name60).left(63) + "..");
    EXPECT_EQ(ShortenPath(label, "/a/b.mp4", 63, 63), label + "/a/b.mp4");
}

TEST(UniqueOutputName, NeverReusesAnExistingFile)
{
    TempProgramDir dir;
    const QString base = dir.file("movie");
    EXPECT_EQ(UniqueOutputName(base, ".avi"), base + "_(new).avi");
    dir.write("movie_(new).avi", "x");
    EXPECT_EQ(UniqueOutputName(base, ".avi"), base + "_(new_1).avi");
    dir.write("movie_(new_1).avi", "x");
    EXPECT_EQ(UniqueOutputName(base, ".avi"), base + "_(new_2).avi");
    EXPECT_EQ(UniqueOutputName(base, "_dvd_ntsc.mpg"), base + "_(new)_dvd_ntsc.mpg");
}

TEST(Rounding, HalvesToEvenAndTruncatingDivision)
{
    const std::pair<double, int64_t> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (auto [in, out] : cases)
        EXPECT_EQ(RoundHalfEven(in), out) << in;
    EXPECT_EQ(Div(-7, 2), -3);
    EXPECT_EQ(Div(7, -2), -3);
}

TEST(ProgramDir, FollowsTheTestFolderAndEndsWithSlash)
{
    {
        TempProgramDir dir;
        EXPECT_EQ(ProgramDir(), dir.path());
    }
    EXPECT_TRUE(ProgramDir().endsWith('/'));
    EXPECT_NE(ProgramDir(), QString());
}
