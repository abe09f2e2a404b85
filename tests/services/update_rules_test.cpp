// The update check's rules without the network: reading "up.txt", comparing
// versions, where a listed file may go, and the day count of the schedule.
#include "services/ini_file.h"
#include "services/up_text.h"
#include "services/update_schedule.h"
#include "services/update_target.h"
#include "tests/support/temp_program_dir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UpText, SplitsVersionMessageAndFileList)
{
    const UpText up = ParseUpText("2.5\nVersion 2.5 is out.\nDownload it now?\n<download>\n"
                                  "https://h/a.bin\r\n12345678\r\nhttps://h/b.bin\n12345678\\plugins\n<end>\nignored\nlines\n");
    EXPECT_EQ(up.version, "2.5");
    EXPECT_TRUE(up.hasDownload);
    EXPECT_FALSE(up.hasLink);
    EXPECT_EQ(up.message, "Version 2.5 is out.\nDownload it now?\n");
    ASSERT_EQ(up.files.size(), 2);
    EXPECT_EQ(up.files[0].address, "https://h/a.bin");
    EXPECT_EQ(up.files[0].folderLine, "12345678");
    EXPECT_EQ(up.files[1].folderLine, "12345678\\plugins");

    // A list without "<end>" is read to its end; a last address without its
    // folder line is marked.
    const UpText open = ParseUpText("3\nm\n<download>\nhttps://h/a\n12345678x\nhttps://h/b");
    ASSERT_EQ(open.files.size(), 1);
    EXPECT_EQ(open.files[0].folderLine, "12345678x");
    EXPECT_TRUE(open.incompleteList);

    EXPECT_FALSE(ParseUpText("2.5\nno marker\n").hasDownload);
}

TEST(UpText, LinkRunsToTheMessagesLastCharacter)
{
    const UpText up = ParseUpText("9.1\nA new version!<link>https://h/new.html\n<download>\nhttps://h/a\n12345678\n<end>\n");
    EXPECT_TRUE(up.hasLink);
    EXPECT_EQ(up.link, "https://h/new.html");
    EXPECT_EQ(up.message, "A new version!\n");
    EXPECT_TRUE(up.files.isEmpty()) << "a link replaces the download list";
}

TEST(UpText, VersionsCompareAsDecimalNumbers)
{
    struct Case {
        const char* server;
        const char* running;
        std::optional<bool> newer;
    } cases[] = {
        {"2.4", "2.4", false}, {"2.5", "2.4", true}, {"2.10", "2.4", false}, // 2.10 is 2.1
        {"3", "2.4", true},    {" 3.0\r", "3", false}, {"4", "3", true},
        {"v3", "3", std::nullopt}, {"", "3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerVersion(c.server, c.running), c.newer) << c.server << " vs " << c.running;
}

TEST(UpdateTarget, StaysInsideTheProgramFolder)
{
    QTemporaryDir outside;
    TempProgramDir program;
    const QString dir = program.path();
    ASSERT_TRUE(QFile::link(outside.path(), dir + "away"));
    ASSERT_TRUE(QDir(dir).mkpath("sub"));
    const QUrl a("https://h/dl/a.bin");
    struct Case {
        QString line;
        QUrl address;
        QString target; // empty: refused
    } cases[] = {
        {"12345678", a, dir + "a.bin"}, // exactly 8 characters: the program folder
        {"1234", a, dir + "a.bin"},
        {"12345678\\plugins", a, dir + "plugins/a.bin"},
        {"12345678plugins\\codecs", a, dir + "plugins/codecs/a.bin"},
        {"12345678sub/./x", a, dir + "sub/x/a.bin"},
        {"12345678..", a, {}},
        {"12345678../escape", a, {}},
        {"12345678\\..\\..\\tmp", a, {}},
        {"12345678sub/../../x", a, {}},
        {"12345678//etc", a, {}},            // absolute after the one leading separator
        {"12345678\\\\server\\share", a, {}},
        {"12345678C:\\Windows", a, {}},
        {"12345678away", a, {}},             // a link out of the folder
        {"12345678away/deeper", a, {}},
        {"12345678", QUrl("http://h/a.bin"), {}},
        {"12345678", QUrl("https://h/dl/"), {}},
        {"12345678", QUrl("https://h/dl/%2E%2E"), {}},
        {"12345678", QUrl("https://h/dl/x%2F..%2F..%2Fb"), {}},
        {"12345678", QUrl("https://h/dl/x%5Cb"), {}},
    };
    for (const Case& c : cases) {
        QString why;
        const std::optional<QString> target = UpdateTargetPath(dir, c.line, c.address, &why);
        if (c.target.isEmpty()) {
            EXPECT_FALSE(target) << c.line.toStdString() << " " << c.address.toString().toStdString() << " -> "
                                 << target.value_or("").toStdString();
            EXPECT_FALSE(why.isEmpty());
        } else {
            EXPECT_EQ(target.value_or("refused: " + why), QDir::cleanPath(c.target)) << c.line.toStdString();
        }
    }
    // One refused entry refuses the whole list.
    EXPECT_FALSE(UpdateItems(dir, {{"https://h/a", "12345678"}, {"https://h/b", "12345678../x"}}));
}

TEST(UpdateSchedule, CountsStartDaysAndFallsDueAfterThePeriod)
{
    TempProgramDir program;
    IniFile setup(program.file("Setup.ini"));
    const UpdateKeys keys{"Updata", "Autoupdata"};
    const QDate day(2026, 3, 2);
    // Default: weekly; the first day counts 1.
    EXPECT_FALSE(CountUpdateDay(setup, keys, day));
    EXPECT_FALSE(CountUpdateDay(setup, keys, day)); // the same day again counts nothing
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(CountUpdateDay(setup, keys, day.addDays(i))) << i;
    EXPECT_TRUE(CountUpdateDay(setup, keys, day.addDays(6))); // the seventh day
    EXPECT_FALSE(CountUpdateDay(setup, keys, day.addDays(7)));

    // Every day: the first start of each day, once.
    program.write("Setup.ini", "[Setup]\nAutoupdata=0\n");
    EXPECT_TRUE(CountUpdateDay(setup, keys, day));
    EXPECT_FALSE(CountUpdateDay(setup, keys, day));
    EXPECT_TRUE(CountUpdateDay(setup, keys, day.addDays(1)));

    // Automatic checking off: never due, but the count still starts again.
    program.write("Setup.ini", "[Setup]\nAutoupdata=0\nUpdata=0\nDate_count=5\n");
    EXPECT_FALSE(CountUpdateDay(setup, keys, day));
    EXPECT_EQ(setup.ReadInteger("Setup", "Date_count", -1), 0);
    EXPECT_EQ(setup.ReadString("Setup", "Date", ""), "2026-03-02");

    // Quorvane's own keys.
    program.write("Setup.ini", "[Setup]\nAutoupdate=0\nUpdata=0\n");
    EXPECT_TRUE(CountUpdateDay(setup, UpdateKeys{"Update", "Autoupdate"}, day));
}
