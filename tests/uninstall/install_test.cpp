// The install step and its round trip with the uninstaller.
#include "tests/uninstall/uninstall_support.h"

#include "install/installer.h"
#include "uninstall/desktop_entry.h"
#include "uninstall/manifest.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {
// A build's program folder in small: what an installation ships, and the
// files a developer's runs left there that it must not.
void MakeBuild(const QString& bin)
{
    // Each file holds its own name as its content. The first eleven names are those of kShipped in
    // another order; the rest must not turn up in an installation.
    for (const char* f : {"quorvane", "tessaline", "uninstall", "format.dat", "data/oldfilm.dat",
                          "Example/Stamps/draft.png", "Example/Animated/spin.gif", "icons/quorvane.svg",
                          "icons/tessaline.svg", "help/quorvane/index.html", "Complete.wav",
                          // a developer's own runs:
                          "Setup.ini", "User.ini", "Merge/piece.mp4", "Example/User/mine.png", "snap.jpg"})
        WriteFile(bin + QLatin1Char('/') + QLatin1String(f), QByteArray(f));
    // Only this file gets the execute bit, so the check on the installed copy shows that the bit
    // survives the installation.
    QFile::setPermissions(bin + QStringLiteral("/quorvane"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The order counts: the report's file list and the manifest's file lines are both compared with
// this list as it stands, so a new shipped file must be put in at the place where the installer
// lists it.
const QStringList kShipped = {QStringLiteral("quorvane"),
                              QStringLiteral("tessaline"),
                              QStringLiteral("uninstall"),
                              QStringLiteral("format.dat"),
                              QStringLiteral("data/oldfilm.dat"),
                              QStringLiteral("Example/Animated/spin.gif"),
                              QStringLiteral("Example/Stamps/draft.png"),
                              QStringLiteral("help/quorvane/index.html"),
                              QStringLiteral("icons/quorvane.svg"),
                              QStringLiteral("icons/tessaline.svg"),
                              QStringLiteral("Complete.wav")};

InstallReport Install(const QString& bin, const QString& to, const QString& apps)
{
    return TInstaller({bin, to, apps}).Run();
}

// The last message shown.
QString Uninstall(const QString& programDir, const QString& apps, const QString& locks)
{
    PromptScope prompts;
    // The session below runs under the file name "uninstall", the one that makes Open ask for
    // confirmation, so one answer must be waiting.
    prompts.prompt().answers.enqueue(PromptAnswer::Yes);
    TUninstallSession session({programDir, apps, locks, QStringLiteral("uninstall"), QString()});
    // This text equals no expected message, so a refused start shows up in the caller's comparison
    // instead of passing unseen.
    if (session.Open(nullptr) != TUninstallSession::Start::Ready)
        return QStringLiteral("not started");
    RunAllSteps(session);
    // With no message at all the index is -1, for which value() gives an empty string instead of
    // failing.
    return prompts.prompt().messages().value(prompts.prompt().messages().size() - 1);
}

// The whole message when nothing is left behind; the round trip adds a second paragraph when user
// files stay.
const QString kRemoved = QStringLiteral("Quorvane was successfully removed from your computer.");

TEST(Install, LaysOutTheProgramFolderManifestAndDesktopEntries)
{
    TempFolder bin, base, apps;
    MakeBuild(bin.path());
    // Neither "opt" nor "Quorvane" exists yet, so the installer has to make the parent folder as
    // well.
    const QString dir = base / QStringLiteral("opt/Quorvane");

    const InstallReport r = Install(bin.path(), dir, apps.path());
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);

    EXPECT_EQ(r.files, kShipped);
    QStringList expectedTree = kShipped;
    // The manifest is written by the installation itself: it is in the folder but not among the
    // files the report counts as shipped.
    expectedTree << QStringLiteral("Uninstall.txt");
    for (const char* d :
         {"data/", "Example/", "Example/Animated/", "Example/Stamps/", "help/", "help/quorvane/", "icons/"})
        expectedTree << QLatin1String(d);
    // The names were gathered files first and folders after; Tree gives one sorted list in which
    // folders end with a slash.
    expectedTree.sort();
    EXPECT_EQ(Tree(dir), expectedTree);
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/quorvane")).isExecutable());

    const ManifestLoad m = LoadManifest(dir + QStringLiteral("/Uninstall.txt"));
    ASSERT_TRUE(m.ok()) << qPrintable(m.error);
    // The exact order of the manifest matters, because the uninstaller works through it from top
    // to bottom: header, files, the manifest itself, then folders with the deeper ones first. A
    // folder goes only when it is empty, so "help" listed before "help/quorvane" would stay.
    QStringList expectedManifest{QStringLiteral("Quorvane Uninstall")};
    for (const QString& f : kShipped)
        expectedManifest << dir + QLatin1Char('/') + f;
    expectedManifest << dir + QStringLiteral("/Uninstall.txt");
    for (const char* d :
         {"help/quorvane", "Example/Stamps", "Example/Animated", "icons", "help", "data", "Example"})
        expectedManifest << QStringLiteral("<DIR>") + dir + QLatin1Char('/') + QLatin1String(d);
    // The program folder comes last and with the upward mark, so that its parents go too where
    // they are empty by then.
    expectedManifest << QStringLiteral("<SDIR>") + dir;
    EXPECT_EQ(m.lines, expectedManifest);

    EXPECT_EQ(Tree(apps.path()),
              (QStringList{QStringLiteral("Quorvane.desktop"), QStringLiteral("Tessaline.desktop")}));
    EXPECT_TRUE(DesktopEntryBelongsTo(apps / QStringLiteral("Quorvane.desktop"), dir));
    QFile entry(apps / QStringLiteral("Quorvane.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // The line breaks on both sides pin the whole line: the key starts it, and nothing follows the
    // closing quote.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"") + dir + QStringLiteral("/quorvane\"\n")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=") + dir + QStringLiteral("/icons/quorvane.svg\n")));
}

TEST(DesktopEntry, ExecQuotesReservedCharactersTwice)
{
    // Inside the quotes " ` $ \ take a backslash, then the value's own
    // escaping doubles every backslash; % is doubled for field codes.
    EXPECT_EQ(DesktopExecArgument(QStringLiteral("/opt/My Apps/quorvane")),
              QStringLiteral("\"/opt/My Apps/quorvane\""));
    EXPECT_EQ(DesktopExecArgument(QStringLiteral("/a\"b`c$d\\e%f")),
              QStringLiteral("\"/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f\""));
}

// Installs and uninstalls into a folder made for the purpose: afterwards the
// disk is as before, except for what the user put there meanwhile.
struct RoundTripCase {
    const char* name;
    // Below the test's base folder. Parents named here do not exist beforehand, so the uninstaller
    // has to take them away again.
    const char* folder;
    std::vector<const char*> userFiles; // written into the program folder after installing
};

// GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
// dump the bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstallRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(InstallRoundTrip, UninstallLeavesNothingOfTheInstall)
{
    const RoundTripCase& c = GetParam();
    TempFolder bin, base, apps, locks;
    MakeBuild(bin.path());
    // Keeps the base folder from becoming empty, which would let the upward removal take it too,
    // and shows that a neighbouring file is left alone.
    WriteFile(base / QStringLiteral("unrelated.txt"));
    const QStringList before = Tree(base.path());
    const QString dir = base / QString::fromUtf8(c.folder);

    ASSERT_TRUE(Install(bin.path(), dir, apps.path()).ok());
    QStringList expected = before;
    for (const char* u : c.userFiles) {
        // Written after the installation, so the manifest does not know these files.
        WriteFile(dir + QLatin1Char('/') + QLatin1String(u));
        // The user's file keeps its folders.
        QString rel = QString::fromUtf8(c.folder) + QLatin1Char('/') + QLatin1String(u);
        expected << rel;
        // Cuts off the last part each time round: "Quorvane/Example/User/mine.png" adds
        // "Quorvane/Example/User/", "Quorvane/Example/" and "Quorvane/".
        while (rel.contains(QLatin1Char('/'))) {
            rel = rel.section(QLatin1Char('/'), 0, -2);
            expected << rel + QLatin1Char('/');
        }
    }
    // Files that share a folder add it once each, while Tree names it once.
    expected.removeDuplicates();
    expected.sort();
    // Must be worked out while the folder exists, since canonicalFilePath() gives an empty string
    // for a missing path. The expected message names the folder in this form.
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    const QString message = Uninstall(canonical, apps.path(), locks.path());

    EXPECT_EQ(Tree(base.path()), expected);
    // The user learns why the folder is still there.
    EXPECT_EQ(message, c.userFiles.empty()
                           ? kRemoved
                           : kRemoved +
                                 QStringLiteral("\n\nFiles that were not installed with Quorvane are "
                                                "left in ") +
                                 canonical + QLatin1Char('.'));
    EXPECT_TRUE(Tree(apps.path()).isEmpty());
}

// AwkwardName puts quotes, a dollar sign, backticks, a percent sign and a backslash into the path,
// so the desktop entry must still be recognised after its escaping. UserFilesStay puts a file
// under "Example", a folder that also held shipped files: those go and the folder stays.
INSTANTIATE_TEST_SUITE_P(Cases, InstallRoundTrip,
                         ::testing::Values(RoundTripCase{"NewFolders", "apps/Quorvane", {}},
                                           RoundTripCase{"AwkwardName", "My \"Apps\" $HOME `x` 100% \\", {}},
                                           RoundTripCase{"UserFilesStay",
                                                         "Quorvane",
                                                         {"Setup.ini", "User.ini", "Example/User/mine.png",
                                                          "Merge/piece.mp4", "Snapshot.jpg"}}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                             // GoogleTest builds the test's name from this, so case names must be
                             // unique and free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

TEST(Install, InstallingAgainReplacesFilesAndDropsWhatTheBuildNoLongerHas)
{
    TempFolder bin, base, apps, locks;
    MakeBuild(bin.path());
    WriteFile(base / QStringLiteral("keep")); // ends the upward removal
    const QString dir = base / QStringLiteral("Quorvane");
    ASSERT_TRUE(Install(bin.path(), dir, apps.path()).ok());
    // The next build: one picture dropped with its folder, one changed.
    QDir(bin / QStringLiteral("Example/Animated")).removeRecursively();
    WriteFile(bin / QStringLiteral("format.dat"), "new catalogue");

    const InstallReport again = Install(bin.path(), dir, apps.path());
    ASSERT_TRUE(again.ok()) << qPrintable(again.error);
    // The report names the dropped file relative to the program folder and does not mention the
    // folder it leaves empty.
    EXPECT_EQ(again.staleRemoved, QStringList{QStringLiteral("Example/Animated/spin.gif")});
    QFile dat(dir + QStringLiteral("/format.dat"));
    ASSERT_TRUE(dat.open(QIODevice::ReadOnly));
    EXPECT_EQ(dat.readAll(), QByteArray("new catalogue"));

    const ManifestLoad m = LoadManifest(dir + QStringLiteral("/Uninstall.txt"));
    ASSERT_TRUE(m.ok());
    // The set drops repeated lines, so the sizes agree only when each line is there once. A second
    // installation over the first could otherwise list the same file twice.
    EXPECT_EQ(QSet<QString>(m.lines.begin(), m.lines.end()).size(), m.lines.size())
        << "a line is listed twice";
    // The emptied folder is still listed, so nothing is left behind.
    EXPECT_TRUE(m.lines.contains(QStringLiteral("<DIR>") + dir + QStringLiteral("/Example/Animated")));
    EXPECT_FALSE(m.lines.contains(dir + QStringLiteral("/Example/Animated/spin.gif")));

    // The message without its second paragraph means the emptied "Example/Animated" went as well.
    EXPECT_EQ(Uninstall(dir, apps.path(), locks.path()), kRemoved);
    EXPECT_EQ(Tree(base.path()), QStringList{QStringLiteral("keep")});
}

TEST(Install, RefusesWithAMessageAndWritesNothing)
{
    TempFolder bin, base, apps;
    MakeBuild(bin.path());
    WriteFile(base / QStringLiteral("afile"));
    struct Case {
        QString from, to, message;
    };
    TempFolder halfBuild;
    // Holds only one of the needed files, so the message has to name the others.
    WriteFile(halfBuild / QStringLiteral("quorvane"));
    // The manifest has one path to a line and marks folders by text, which is why a line break or
    // a mark within the target path is refused: "two\nlines" would read back as two entries. A
    // target inside the build would write into the folder being copied from.
    const Case cases[] = {
        {halfBuild.path(), base / QStringLiteral("q"),
         QStringLiteral("lacks tessaline, uninstall, format.dat")},
        {bin.path(), base / QStringLiteral("afile"), QStringLiteral("is a file")},
        {bin.path(), base / QStringLiteral("two\nlines"), QStringLiteral("line break")},
        {bin.path(), base / QStringLiteral("m<DIR>x/Q"), QStringLiteral("uninstall list reads as its own marks")},
        {bin.path(), base / QStringLiteral("a<SDIR>"), QStringLiteral("uninstall list reads as its own marks")},
        {bin.path(), bin / QStringLiteral("inside"), QStringLiteral("outside the build's program folder")},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, as the last one aims at the build folder itself and must leave
        // no trace there.
        const QStringList binBefore = Tree(bin.path());
        const InstallReport r = Install(c.from, c.to, apps.path());
        EXPECT_TRUE(r.error.contains(c.message)) << qPrintable(r.error);
        // Not even an empty target folder may be made before the refusal.
        EXPECT_EQ(Tree(base.path()), QStringList{QStringLiteral("afile")});
        EXPECT_TRUE(Tree(apps.path()).isEmpty());
        EXPECT_EQ(Tree(bin.path()), binBefore);
    }
}
} // namespace
