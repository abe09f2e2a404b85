// User profiles in "User.ini", "Save profile as", the recent list and
// "LastClick", and the menu's items and sizes.
#include "converter/profile_catalogue.h"
#include "converter/profile_choice.h"
#include "converter/profile_menu_model.h"
#include "services/ini_file.h"
#include "tests/converter/catalogue_test_support.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_program_dir.h"
#include "tests/support/unprivileged.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A catalogue of ten profiles in categories 1..3 in a temporary program folder.
struct CatalogueFixture : ::testing::Test {
    TempProgramDir dir;
    TProfileCatalogue catalogue;

    // The profile file has to be written before Reload reads it. A fatal assertion inside Reload
    // leaves only that helper, but gtest skips the test body when SetUp has failed fatally, so no
    // test starts on an unloaded catalogue.
    void SetUp() override
    {
        QList<CatalogueEntry> entries;
        for (int k = 0; k < 10; ++k) {
            CatalogueEntry e;
            // The categories go round 1, 2, 3: P0, P3, P6 and P9 land in category 1, P1, P4 and P7
            // in 2, P2, P5 and P8 in 3. The file is therefore not in category order, which the
            // menu test relies on.
            e.category = 1 + k % 3;
            e.name = QStringLiteral("P%1").arg(k);
            entries << e;
        }
        dir.write(QStringLiteral("format.dat"), CatalogueText(entries));
        Reload();
    }
    void Reload()
    {
        QString error;
        ASSERT_TRUE(catalogue.LoadCatalogue(dir.path(), &error)) << error.toStdString();
    }
    QString userIni() const { return dir.file(QStringLiteral("User.ini")); }
    // Builds the queue entry a save starts from. ProfileIndex names the catalogue record the entry
    // came from, and fields not set here keep the defaults of TTree.
    TTree EntryWith(int profile, double frameRate) const
    {
        TTree e;
        e.ProfileIndex = profile;
        e.OutWidth = 320;
        e.OutHeight = 240;
        e.FrameRate = frameRate;
        e.VideoBitrate = 768000;
        e.AudioEncoder = QStringLiteral("mp3");
        return e;
    }
};

}  // namespace

// The slots are written by hand instead of through SaveProfileAs, so that gaps and an index
// without a profile can be tried. The catalogue loaded in SetUp knows nothing of them until
// Reload.
TEST_F(CatalogueFixture, UserProfilesAppendSlotBySlot)
{
    IniFile user(userIni());
    ASSERT_TRUE(user.WriteInteger("Save_1", "Index", 2));
    ASSERT_TRUE(user.WriteString("Save_1", "Name", "Mine"));
    ASSERT_TRUE(user.WriteInteger("Save_1", "categoryid", 22));
    ASSERT_TRUE(user.WriteInteger("Save_1", "Width", 400));
    ASSERT_TRUE(user.WriteInteger("Save_2", "Index", -1));  // an empty slot
    ASSERT_TRUE(user.WriteInteger("Save_3", "Index", 99));  // from no catalogue profile
    ASSERT_TRUE(user.WriteString("Save_3", "Name", "Loose"));
    Reload();
    // Records 0 to 9 stay the shipped profiles and user records start right behind them. Save_1
    // becomes record 10 and Save_3 record 11, while the empty Save_2 takes no record, hence a size
    // of 12.
    ASSERT_EQ(catalogue.LastCatalogueIndex(), 9);
    ASSERT_EQ(catalogue.size(), 12);
    const TFormat& mine = catalogue.at(10);
    EXPECT_EQ(mine.Name, "Mine");
    EXPECT_EQ(mine.categoryid, 22);
    EXPECT_EQ(mine.Width, 400);
    EXPECT_EQ(mine.Height, -1);          // absent keys read -1
    EXPECT_EQ(mine.Frame_Rate, -1);
    EXPECT_EQ(mine.AudioEncoder, "");
    EXPECT_EQ(mine.FileExt, catalogue.at(2).FileExt);  // inherited from its profile
    EXPECT_EQ(mine.SizeList, catalogue.at(2).SizeList);
    EXPECT_EQ(catalogue.at(11).Name, "Loose");
    EXPECT_EQ(catalogue.at(11).FileExt, "");
    // UserSlotRecord counts slots from 0, so 0 asks for Save_1. An empty slot answers -1, and the
    // slot after it still finds its record: slot and record numbers must not be turned into each
    // other by adding a constant.
    EXPECT_EQ(catalogue.UserSlotRecord(0), 10);
    EXPECT_EQ(catalogue.UserSlotRecord(1), -1);
    EXPECT_EQ(catalogue.UserSlotRecord(2), 11);
}

TEST_F(CatalogueFixture, SavedProfilesShiftDownTwentySlots)
{
    QString error;
    // 29.97 first, then twenty more: the 21st save pushes it out of the file.
    ASSERT_EQ(catalogue.SaveProfileAs(userIni(), EntryWith(3, 29.97), "first", &error), 10);
    // Nineteen saves, each moving "first" down one slot, from Save_1 to Save_20. The remainder
    // keeps the profile index within 0 to 9: k = 10 and k = 20 both use profile 0.
    for (int k = 2; k <= 20; ++k)
        ASSERT_GE(catalogue.SaveProfileAs(userIni(), EntryWith(k % 10, 25), QStringLiteral("s%1").arg(k), &error), 0);
    IniFile user(userIni());
    EXPECT_EQ(user.ReadString("Save_20", "Name", {}), "first");
    // Compared as text, because a value turned into a number and back on each move could come out
    // with more digits than it went in with.
    EXPECT_EQ(user.ReadString("Save_20", "Frame_Rate", {}), "29.97");
    EXPECT_EQ(user.ReadInteger("Save_20", "Index", -1), 3);
    EXPECT_EQ(user.ReadString("Save_1", "Name", {}), "s20");
    EXPECT_EQ(user.ReadInteger("Save_1", "categoryid", 0), 22);

    // A restart reads 29.97 back after nineteen moves.
    TProfileCatalogue restarted;
    ASSERT_TRUE(restarted.LoadCatalogue(dir.path(), &error));
    // Slot 19 is Save_20. After a restart the records follow the file, newest first, whereas the
    // running catalogue appends each save at its end, so the same profile has different record
    // numbers in the two.
    EXPECT_DOUBLE_EQ(restarted.at(restarted.UserSlotRecord(19)).Frame_Rate, 29.97);
    EXPECT_EQ(restarted.at(restarted.UserSlotRecord(0)).Name, "s20");

    // Ten shipped records and twenty earlier saves fill 0 to 29, so this one is record 30. The
    // file moves on by one slot: "s2" goes from Save_19 to Save_20 and "first" drops out. The
    // reader opened before this save has to see the new contents.
    ASSERT_EQ(catalogue.SaveProfileAs(userIni(), EntryWith(1, 25), "s21", &error), 30);
    EXPECT_EQ(user.ReadString("Save_20", "Name", {}), "s2");
    EXPECT_EQ(user.ReadString("Save_1", "Name", {}), "s21");
    // The pushed-out profile stays usable until the program ends...
    EXPECT_EQ(catalogue.at(10).Name, "first");
    EXPECT_DOUBLE_EQ(catalogue.at(10).Frame_Rate, 29.97);
    // ...but the "User Defined" list follows the file, newest first.
    const QVector<ProfileMenuItem> items = UserMenuItems(catalogue, user);
    // The names are "U" and the record number. The newest save is record 30 and the oldest one
    // still in the file is record 11. Record 10 exists in memory but has no slot any more, so it
    // is not listed.
    ASSERT_EQ(items.size(), 20);
    EXPECT_EQ(items[0].name, "U30");
    EXPECT_EQ(items[0].caption, "s21");
    EXPECT_EQ(items[19].name, "U11");
    EXPECT_EQ(items[19].caption, "s2");
}

// A saved profile is put together from two sources: the values the entry carries, and for the
// rest, such as the list of sizes, the record named by its ProfileIndex, here 4.
TEST_F(CatalogueFixture, SavedProfileCopiesItsCatalogueProfileWithTheEntrysSettings)
{
    QString error;
    TTree e = EntryWith(4, 15);
    e.Norm = 1;
    const int index = catalogue.SaveProfileAs(userIni(), e, "", &error);  // an empty name is taken
    ASSERT_EQ(index, 10);
    const TFormat& saved = catalogue.at(index);
    EXPECT_EQ(saved.Name, "");
    EXPECT_EQ(saved.categoryid, 22);
    EXPECT_EQ(saved.Width, 320);
    EXPECT_EQ(saved.Video_Bitrate, 768000);
    EXPECT_DOUBLE_EQ(saved.Frame_Rate, 15);
    EXPECT_EQ(saved.Norm, 1);
    EXPECT_EQ(saved.SizeList, catalogue.at(4).SizeList);
}

// The folder "missing" does not exist, and saving does not create it. A failed save has to leave
// memory alone as well: no record is added and slot 0 stays empty, or the menu would offer a
// profile that a restart loses.
TEST_F(CatalogueFixture, UnwritableUserIniLeavesEverythingAsItWas)
{
    const QString blocked = dir.file(QStringLiteral("missing/User.ini"));
    QString error;
    EXPECT_EQ(catalogue.SaveProfileAs(blocked, EntryWith(1, 25), "x", &error), -1);
    EXPECT_EQ(error, "Unable to write to " + blocked);
    EXPECT_EQ(catalogue.size(), 10);
    EXPECT_EQ(catalogue.UserSlotRecord(0), -1);
}

// The slots fit in a write buffer: a buffered save "succeeded" on a full
// disk and left an empty User.ini.
TEST_F(CatalogueFixture, AFullDiskKeepsUserIniAndReports)
{
    const QString small = dir.file(QStringLiteral("small"));
    FullDisk disk(small);
    // Mounting needs rights that a build machine may not grant, so the test is skipped there
    // rather than failed.
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString path = small + QStringLiteral("/User.ini");
    QString error;
    // The first save runs while there is still room. It gives the file contents that the failing
    // save must preserve, and brings the catalogue to 11 records.
    ASSERT_EQ(catalogue.SaveProfileAs(path, EntryWith(1, 25), "kept", &error), 10);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    // The same QFile is opened again after the failing save, and open fails on a file object that
    // is still open.
    file.close();
    disk.Fill();
    EXPECT_EQ(catalogue.SaveProfileAs(path, EntryWith(2, 25), "new", &error), -1);
    EXPECT_EQ(error, "Unable to write to " + path);
    EXPECT_EQ(catalogue.size(), 11);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// The INI format is made of lines, so a line break in a value would end it and let the rest be
// read as sections and keys. Each break character becomes one space: "\r\n" turns into two, the
// single "\n" into one.
TEST_F(CatalogueFixture, ANameWithLineBreaksStaysInItsSlot)
{
    QString error;
    // This profile moves to Save_2 with the next save, the very section the next name spells out.
    // If that text reached the file as lines of its own, reading "older" back would show it.
    ASSERT_EQ(catalogue.SaveProfileAs(userIni(), EntryWith(1, 25), "older", &error), 10);
    ASSERT_EQ(catalogue.SaveProfileAs(userIni(), EntryWith(2, 25), "two\r\nlines\n[Save_2]\nIndex=0\nName=evil",
                                      &error),
              11);
    EXPECT_EQ(catalogue.at(11).Name, "two  lines [Save_2] Index=0 Name=evil");
    TProfileCatalogue restarted;
    ASSERT_TRUE(restarted.LoadCatalogue(dir.path(), &error));
    ASSERT_EQ(restarted.size(), 12);
    // Read from the file, Save_1 comes first, so the newer profile is record 10 here though it was
    // record 11 in the catalogue that saved it.
    EXPECT_EQ(restarted.at(10).Name, "two  lines [Save_2] Index=0 Name=evil");
    EXPECT_EQ(restarted.at(10).FileExt, catalogue.at(2).FileExt);
    EXPECT_EQ(restarted.at(11).Name, "older");
}

// A save moves the older slots down, so it must know them first. When the file cannot be read it
// has to fail, since taking it for empty would replace the stored profiles with the new one alone.
TEST_F(CatalogueFixture, AUserIniThatCannotBeReadIsNotEmptiedBySaving)
{
    QString error;
    ASSERT_EQ(catalogue.SaveProfileAs(userIni(), EntryWith(1, 25), "kept", &error), 10);
    QFile file(userIni());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Writable by everyone in a folder everyone may write, readable by no one.
    QFile::setPermissions(userIni(), QFileDevice::WriteOwner | QFileDevice::WriteOther);
    // The folder is opened to other users so that they can also create and replace files in it.
    // What is left to stop the save is that the old contents cannot be read.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    // Permission bits do not hold back a privileged user, so the save runs without privileges. A
    // success is returned as "saved", which cannot be mistaken for the error text expected below.
    const QString failure = RunUnprivileged([&] {
        QString e;
        return catalogue.SaveProfileAs(userIni(), EntryWith(2, 25), "new", &e) < 0 ? e : QStringLiteral("saved");
    });
    // The permissions go back before the file is opened for the comparison, because an ordinary
    // owner could not read it either.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(userIni(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(failure, "Unable to write to " + userIni());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// Choosing 7 puts it in front and moves the others down, giving 7, 3, 7, 9. The old 7 is then
// blanked to -1 instead of the gap being closed, so 9 ends up in the fourth place.
TEST_F(CatalogueFixture, ChoosingAProfileMovesTheRecentList)
{
    IniFile setup(dir.file(QStringLiteral("Setup.ini")));
    ASSERT_TRUE(setup.WriteInteger("ProFiles", "Recent_1", 3));
    ASSERT_TRUE(setup.WriteInteger("ProFiles", "Recent_2", 7));
    ASSERT_TRUE(setup.WriteInteger("ProFiles", "Recent_3", 9));
    // The default differs from the profile chosen next. That difference makes the first call
    // change the recent list; the second call finds 7 as the default already and leaves the list
    // as it is.
    int defaultProfile = 3;
    const ProfileChoiceResult r = RecordProfileChoice(setup, 7, "R2", 4, &defaultProfile);
    EXPECT_TRUE(r.recentChanged);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(defaultProfile, 7);
    EXPECT_EQ(setup.ReadInteger("ProFiles", "Default", 0), 7);
    EXPECT_EQ(ReadRecentList(setup), QVector<int>({7, 3, -1, 9, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(setup.ReadString("LastClick", "Root", {}), "R2");
    EXPECT_EQ(setup.ReadInteger("LastClick", "Subitem", -1), 4);
    QStringList shown;
    for (const ProfileMenuItem& item : RecentMenuItems(catalogue, setup))
        shown << item.name;
    // The menu passes over the -1 places, so the gap in the stored list does not show. The names
    // are "H" and the record number.
    EXPECT_EQ(shown, QStringList({"H7", "H3", "H9"}));

    // The default again: only "LastClick" changes.
    const ProfileChoiceResult again = RecordProfileChoice(setup, 7, "R0", 0, &defaultProfile);
    EXPECT_FALSE(again.recentChanged);
    EXPECT_EQ(ReadRecentList(setup), QVector<int>({7, 3, -1, 9, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(setup.ReadString("LastClick", "Root", {}), "R0");
    EXPECT_EQ(setup.ReadInteger("LastClick", "Subitem", -1), 0);
}

TEST_F(CatalogueFixture, MenuListsCategoriesInIndexOrder)
{
    IniFile setup(dir.file(QStringLiteral("Setup.ini")));
    ASSERT_TRUE(setup.WriteInteger("ProFiles", "Recent_1", 5));
    ASSERT_TRUE(setup.WriteInteger("ProFiles", "Recent_2", 250));  // names no profile
    const QVector<ProfileMenuEntry> menu = BuildProfileMenu(catalogue, setup);
    // The position in the menu is the category number: 0 holds the recent profiles, 22 the user's
    // own, and the numbers between them the shipped categories. A category without profiles, such
    // as 4, keeps its empty place so that later positions do not move.
    ASSERT_EQ(menu.size(), 23);
    EXPECT_EQ(menu[0].name, "R0");
    EXPECT_EQ(menu[0].caption, "Recent");
    EXPECT_EQ(menu[3].caption, "HD Video");
    EXPECT_EQ(menu[22].caption, "User Defined");
    ASSERT_EQ(menu[0].items.size(), 1);
    EXPECT_EQ(menu[0].items[0].name, "H5");
    QStringList first;
    for (const ProfileMenuItem& item : menu[1].items)
        first << item.name + "=" + item.caption;
    // Sorted stably by category: P0, P3, P6, P9 come first.
    EXPECT_EQ(first, QStringList({"C0=P0", "C1=P3", "C2=P6", "C3=P9"}));
    EXPECT_TRUE(menu[4].items.isEmpty());
}

// The height is 27 without a description and grows by 17 for each 63 characters begun: 63
// characters give 27 + 17 = 44, 64 give 27 + 2 * 17 = 61, and 127 give 27 + 3 * 17 = 78.
TEST(ProfileMenu, ItemHeightsFollowTheDescription)
{
    EXPECT_EQ(ProfileItemHeight(QString()), 27);
    EXPECT_EQ(ProfileItemHeight(QString(1, 'x')), 44);
    EXPECT_EQ(ProfileItemHeight(QString(63, 'x')), 44);
    EXPECT_EQ(ProfileItemHeight(QString(64, 'x')), 61);
    EXPECT_EQ(ProfileItemHeight(QString(126, 'x')), 61);
    EXPECT_EQ(ProfileItemHeight(QString(127, 'x')), 78);
}

TEST(UserDefinedMenu, ShippedProfilesOfTheCategoryStayAfterASave)
{
    TempProgramDir dir;
    QList<CatalogueEntry> entries;
    // Written from category 22 down to 1, so that loading has to sort them. Afterwards the record
    // number is the category minus one, and P22 is record 21.
    for (int n = 22; n >= 1; --n) {
        CatalogueEntry e;
        e.category = n;
        e.name = QStringLiteral("P%1").arg(n);
        entries << e;
    }
    dir.write("format.dat", CatalogueText(entries));
    TProfileCatalogue catalogue;
    QString error;
    ASSERT_TRUE(catalogue.LoadCatalogue(dir.path(), &error));
    ASSERT_EQ(catalogue.at(21).categoryid, 22);
    TTree entry;
    entry.ProfileIndex = 0;
    ASSERT_EQ(catalogue.SaveProfileAs(dir.file("User.ini"), entry, "Mine", &error), 22);
    QStringList names;
    for (const ProfileMenuItem& item : UserMenuItems(catalogue, IniFile(dir.file("User.ini"))))
        names << item.name + "=" + item.caption;
    // Category 22 holds a shipped profile as well as the saved one. The shipped one comes first
    // and keeps its "C" name; the saved one, record 22 behind the 22 shipped ones, gets "U".
    EXPECT_EQ(names, QStringList({"C21=P22", "U22=Mine"}));
}
