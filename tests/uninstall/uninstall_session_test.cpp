// The uninstaller's run without its window: start checks, desktop entries,
// manifest entries and the safety rules for outside input.
#include "tests/uninstall/uninstall_support.h"

#include "services/single_instance.h"
#include "uninstall/desktop_entry.h"
#include "uninstall/manifest.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
// Handed to the session by Setup(); a finished uninstall is expected to open it.
const QString kProductPage = QStringLiteral("https://quorvane.example.org/converter/");

// A program folder with its manifest, an applications folder and a lock
// folder of its own.
struct UninstallFixture {
    // Three separate folders, so that a lock file or a desktop entry never shows up in a listing
    // of the program folder.
    TempFolder program, apps, locks;
    PromptScope prompts;

    // The fake platform is shared by the whole test program, so calls recorded by earlier tests
    // have to go before a test compares the list.
    UninstallFixture() { TestPlatform().clear(); }

    void WriteManifest(const QStringList& entries) const
    {
        WriteFile(program / QStringLiteral("Uninstall.txt"), ManifestText(entries));
    }
    // The default name is not plain "uninstall", so Open asks no question and most tests need no
    // queued answer.
    UninstallSetup Setup(const QString& fileName = QStringLiteral("uninstall-quorvane")) const
    {
        return {program.path(), apps.path(), locks.path(), fileName, kProductPage};
    }
    void WriteEntry(const QString& file, const QString& forFolder) const
    {
        // The text is that of the first program whatever the file is called; what the tests vary
        // is the folder the entry points to.
        const DesktopProgram p = DesktopPrograms().first();
        WriteFile(apps / file, DesktopEntryText(p, forFolder));
    }
};

// A manifest without entries gives no steps, yet the closing work still runs: the desktop entry
// goes, the message appears and the product page opens.
TEST(UninstallSession, HeaderOnlyManifestRemovesOnlyThisInstallationsDesktopEntries)
{
    UninstallFixture f;
    f.WriteManifest({});
    WriteFile(f.program / QStringLiteral("quorvane"));
    f.WriteEntry(QStringLiteral("Quorvane.desktop"), f.program.path());
    // The other entry name belongs to an installation elsewhere.
    f.WriteEntry(QStringLiteral("Tessaline.desktop"), f.locks.path());
    const QStringList programBefore = Tree(f.program.path());

    TUninstallSession session(f.Setup());
    ASSERT_EQ(session.Open(nullptr), TUninstallSession::Start::Ready);
    EXPECT_TRUE(RunAllSteps(session).isEmpty());

    EXPECT_EQ(Tree(f.apps.path()), QStringList{QStringLiteral("Tessaline.desktop")});
    // Neither the program file nor the manifest is listed in the manifest, so both stay.
    EXPECT_EQ(Tree(f.program.path()), programBefore);
    // Stops the test here if no box was shown, because first() needs a list that is not empty.
    ASSERT_EQ(f.prompts.prompt().asked.size(), 1);
    const PromptRecord& done = f.prompts.prompt().asked.first();
    EXPECT_EQ(done.text, QStringLiteral("Quorvane was successfully removed from your computer."));
    EXPECT_EQ(done.caption, QStringLiteral("Tip"));
    EXPECT_EQ(TestPlatform().calls(), QStringList{QStringLiteral("OpenUrl:") + kProductPage});
}

struct StartCase {
    const char* name;
    QByteArray manifest; // empty: no manifest at all
    // The name the uninstaller is started under; only "uninstall" in exactly these letters brings
    // the confirmation question.
    const char* fileName;
    // Without a value nothing is queued, for the cases where no question may come.
    std::optional<PromptAnswer> answer;
    bool quorvaneRuns;
    TUninstallSession::Start expected;
    const char* message; // the box shown, by its first line; nullptr: none
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class UninstallStart : public ::testing::TestWithParam<StartCase> {};

// Only Open is called here and no step is run, so the folders must be unchanged whatever the
// outcome, Ready included.
TEST_P(UninstallStart, AsksChecksAndRefusesBeforeRemovingAnything)
{
    const StartCase& c = GetParam();
    UninstallFixture f;
    if (!c.manifest.isEmpty())
        WriteFile(f.program / QStringLiteral("Uninstall.txt"), c.manifest);
    f.WriteEntry(QStringLiteral("Quorvane.desktop"), f.program.path());
    if (c.answer)
        f.prompts.prompt().answers.enqueue(*c.answer);
    // Declared outside the if so that the instance stays held while Open looks for it.
    std::optional<SingleInstance> quorvane;
    if (c.quorvaneRuns) {
        // The name and the lock folder must be the ones the session checks, or it would not notice
        // the running program.
        quorvane.emplace(QStringLiteral("Quorvane"), f.locks.path());
        ASSERT_TRUE(quorvane->Acquire());
    }
    const QStringList before = Tree(f.program.path()) + Tree(f.apps.path());

    TUninstallSession session(f.Setup(QString::fromLatin1(c.fileName)));
    EXPECT_EQ(session.Open(nullptr), c.expected);

    QStringList shown;
    // Only the first line of each box is compared, so the details below it can differ without
    // breaking the cases.
    for (const PromptRecord& r : f.prompts.prompt().asked)
        shown << r.text.section(QLatin1Char('\n'), 0, 0);
    QStringList expected;
    // A running Quorvane is refused before the question is asked, so the question is expected only
    // when none runs. The name is compared with regard to letter case, which leaves out
    // "Uninstall".
    if (QLatin1String(c.fileName) == QLatin1String("uninstall") && !c.quorvaneRuns)
        expected << QStringLiteral(
            "Are you sure you want to completely remove Quorvane and all of it's components?");
    if (c.message)
        expected << QString::fromUtf8(c.message);
    EXPECT_EQ(shown, expected);
    if (c.message) {
        // The error box is the last one shown, after the question if there was one.
        EXPECT_EQ(f.prompts.prompt().asked.last().icon, PromptIcon::Error);
    }
    EXPECT_EQ(Tree(f.program.path()) + Tree(f.apps.path()), before);
}

// The entry names a path that need not exist, since these cases never get as far as running it.
const QByteArray kGood = "Quorvane Uninstall\r\n/nowhere/file\r\n";

// The header must match in letter case too: the lower-case one counts as a bad manifest, just like
// a missing file. In the last message the literal is split before "Can't" because a hex escape
// takes in every hex digit that follows, and C and a are such digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallStart,
    ::testing::Values(StartCase{"ConfirmedUnderItsOwnName", kGood, "uninstall", PromptAnswer::Yes, false,
                                TUninstallSession::Start::Ready, nullptr},
                      StartCase{"DeclinedUnderItsOwnName", kGood, "uninstall", PromptAnswer::No, false,
                                TUninstallSession::Start::Cancelled, nullptr},
                      StartCase{"AnotherFileNameIsNotAsked", kGood, "Uninstall", std::nullopt, false,
                                TUninstallSession::Start::Ready, nullptr},
                      StartCase{"HeaderInOtherLetterCase", "quorvane uninstall\r\n/nowhere/file\r\n",
                                "uninstall-2", std::nullopt, false, TUninstallSession::Start::BadManifest,
                                "Uninstall error!"},
                      StartCase{"NoManifest",
                                {},
                                "uninstall-2",
                                std::nullopt,
                                false,
                                TUninstallSession::Start::BadManifest,
                                "Uninstall error!"},
                      StartCase{"QuorvaneRunning", kGood, "uninstall", std::nullopt, true,
                                TUninstallSession::Start::Refused,
                                "Quorvane Runing\xEF\xBC\x8C"
                                "Can't Uninstall!"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(UninstallSession, AQuorvaneThatEndedNoLongerStopsTheUninstall)
{
    UninstallFixture f;
    f.WriteManifest({});
    {
        // The block ends this instance: its destructor gives up the lock, and the session after
        // the block must then start in the same folder.
        SingleInstance quorvane(QStringLiteral("Quorvane"), f.locks.path());
        ASSERT_TRUE(quorvane.Acquire());
        // Refused while the lock is held, which shows that the later success comes from the
        // release and not from a lock that was never seen.
        TUninstallSession refused(f.Setup());
        ASSERT_EQ(refused.Open(nullptr), TUninstallSession::Start::Refused);
    }
    TUninstallSession session(f.Setup());
    EXPECT_EQ(session.Open(nullptr), TUninstallSession::Start::Ready);
}

// One manifest line, what it must give, and what must be left.
struct EntryCase {
    const char* name;
    const char* line; // %P: the program folder, %O: a folder outside it
    RemoveOutcome::Result result;
    // Matched as prefixes of the listed names, so one entry covers a folder with or without its
    // closing slash.
    std::vector<const char*> gone; // program-folder-relative paths removed
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

class UninstallEntry : public ::testing::TestWithParam<EntryCase> {};

// The program folder holds: a.txt, sub/ (holding b.txt), empty/, and links
// to things in the outside folder (file.txt, dir/ holding c.txt).
TEST_P(UninstallEntry, RemovesOnlyWhatIsSafelyInsideTheProgramFolder)
{
    const EntryCase& c = GetParam();
    UninstallFixture f;
    // Has to stay untouched in every case, the ones that remove a link to it included.
    TempFolder outside;
    WriteFile(f.program / QStringLiteral("a.txt"));
    WriteFile(f.program / QStringLiteral("sub/b.txt"));
    QDir().mkpath(f.program / QStringLiteral("empty"));
    WriteFile(outside / QStringLiteral("file.txt"));
    WriteFile(outside / QStringLiteral("dir/c.txt"));
    // The first argument is what the link points to, the second is the link that gets made.
    ASSERT_TRUE(QFile::link(outside / QStringLiteral("file.txt"), f.program / QStringLiteral("filelink")));
    ASSERT_TRUE(QFile::link(outside / QStringLiteral("dir"), f.program / QStringLiteral("dirlink")));
    QString line = QString::fromUtf8(c.line);
    // The real paths are known only at run time, so the cases carry placeholders.
    line.replace(QStringLiteral("%P"), f.program.path()).replace(QStringLiteral("%O"), outside.path());
    f.WriteManifest({line});
    const QStringList outsideBefore = Tree(outside.path());
    // Listed after the manifest is written, so the manifest is among the files that must be left;
    // its own single line does not name it.
    QStringList expectedLeft = Tree(f.program.path());
    // "empty" takes out "empty/" this way. A new file whose name begins with one of these words
    // would be dropped from the expectation too.
    for (const char* g : c.gone)
        expectedLeft.removeIf([g](const QString& e) { return e.startsWith(QLatin1String(g)); });

    TUninstallSession session(f.Setup());
    ASSERT_EQ(session.Open(nullptr), TUninstallSession::Start::Ready);
    const QList<UninstallStep> steps = RunAllSteps(session);

    // One manifest line gives one step; stopping here keeps steps[0] valid.
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].outcome.result, c.result) << qPrintable(steps[0].outcome.reason);
    EXPECT_EQ(Tree(f.program.path()), expectedLeft);
    // Removing a link must take the link alone and never what it points to.
    EXPECT_EQ(Tree(outside.path()), outsideBefore);
}

using R = RemoveOutcome::Result;
// Skipped is for paths that are not plain absolute ones inside the program folder:
// "%P/sub/../a.txt" is passed over although it ends up inside, and so is a path that leads through
// a linked folder. Failed is for lines whose target is there but of the wrong kind or not empty. A
// link goes when a plain file line names it, while a folder line on the same link fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallEntry,
    ::testing::Values(EntryCase{"File", "%P/a.txt", R::Removed, {"a.txt"}},
                      EntryCase{"MissingFile", "%P/nothing.txt", R::Missing, {}},
                      EntryCase{"FileLineNamingAFolder", "%P/sub", R::Failed, {}},
                      EntryCase{"EmptyFolder", "<DIR>%P/empty", R::Removed, {"empty"}},
                      EntryCase{"FolderStillHoldingFiles", "<DIR>%P/sub", R::Failed, {}},
                      EntryCase{"Relative", "sub/b.txt", R::Skipped, {}},
                      EntryCase{"RelativeFolder", "<DIR>empty", R::Skipped, {}},
                      EntryCase{"DotDotOut", "%P/../%O/file.txt", R::Skipped, {}},
                      EntryCase{"DotDotStayingInside", "%P/sub/../a.txt", R::Skipped, {}},
                      EntryCase{"Dot", "%P/./a.txt", R::Skipped, {}},
                      EntryCase{"Outside", "%O/file.txt", R::Skipped, {}},
                      EntryCase{"OutsideFolder", "<DIR>%O/dir", R::Skipped, {}},
                      EntryCase{"MarkerNotAtTheStart", "%P/<DIR>empty", R::Skipped, {}},
                      EntryCase{"LinkToAFileOutside", "%P/filelink", R::Removed, {"filelink"}},
                      EntryCase{"LinkToAFolderOutside", "%P/dirlink", R::Removed, {"dirlink"}},
                      EntryCase{"FolderLineNamingALink", "<DIR>%P/dirlink", R::Failed, {}},
                      EntryCase{"ThroughALinkedFolder", "%P/dirlink/c.txt", R::Skipped, {}},
                      EntryCase{"UpwardThroughALinkedFolder", "<SDIR>%P/dirlink", R::Failed, {}}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// The upward removal of the example: for <SDIR>…/A/B/C the folders C, B and
// A go, each only when empty by then, and the climb goes on above.
struct UpwardCase {
    // Also the suffix of the generated test name, so letters and digits only.
    const char* name;
    const char* extra; // a file that stops the climb, below the base
    // In the sorted order Tree gives, with a slash after folders.
    QStringList left;  // what is left below the base
};

void PrintTo(const UpwardCase& c, std::ostream* os)
{
    *os << c.name;
}

class UninstallUpward : public ::testing::TestWithParam<UpwardCase> {};

// The manifest first empties C and then climbs from it; what stops the climb differs from case to
// case.
TEST_P(UninstallUpward, RemovesTheFolderAndItsParentsAsFarAsTheyAreEmpty)
{
    const UpwardCase& c = GetParam();
    TempFolder base;
    WriteFile(base / QStringLiteral("keep")); // ends the climb at the base
    const QString programDir = base / QStringLiteral("A/B/C");
    WriteFile(programDir + QStringLiteral("/quorvane"));
    if (c.extra)
        WriteFile(base / QString::fromLatin1(c.extra));
    // The climb comes last: before the two file lines have run, C still holds files and could not
    // go.
    WriteFile(programDir + QStringLiteral("/Uninstall.txt"),
              ManifestText({programDir + QStringLiteral("/quorvane"),
                            programDir + QStringLiteral("/Uninstall.txt"), FolderUpwardEntry(programDir)}));
    // Outside the base, so that neither folder can keep a parent from being empty or appear in the
    // final listing.
    TempFolder apps, locks;
    PromptScope prompts;

    TUninstallSession session({programDir, apps.path(), locks.path(), QStringLiteral("x"), QString()});
    ASSERT_EQ(session.Open(nullptr), TUninstallSession::Start::Ready);
    RunAllSteps(session);

    EXPECT_EQ(Tree(base.path()), c.left);
}

// With "A/B/other" only C goes, since B still holds a file, and A stays because it holds B. With
// "A/D/other" C and B go, and the climb ends at A, which still holds D.
INSTANTIATE_TEST_SUITE_P(Cases, UninstallUpward,
                         ::testing::Values(UpwardCase{"AllEmpty", nullptr, {QStringLiteral("keep")}},
                                           UpwardCase{"ParentHoldsAFile",
                                                      "A/B/other",
                                                      {QStringLiteral("A/"), QStringLiteral("A/B/"),
                                                       QStringLiteral("A/B/other"), QStringLiteral("keep")}},
                                           UpwardCase{"SiblingFolder",
                                                      "A/D/other",
                                                      {QStringLiteral("A/"), QStringLiteral("A/D/"),
                                                       QStringLiteral("A/D/other"), QStringLiteral("keep")}}),
                         [](const ::testing::TestParamInfo<UpwardCase>& info) {
                             return std::string(info.param.name);
                         });

// Three lines in a row remove nothing, each for another reason; the fourth shows that the run did
// not stop at them.
TEST(UninstallSession, ErrorsArePassedOverAndLaterLinesStillRun)
{
    UninstallFixture f;
    WriteFile(f.program / QStringLiteral("sub/held.txt"));
    WriteFile(f.program / QStringLiteral("last.txt"));
    // A folder that is not empty, an entry outside, a missing file, then a
    // file that must still go.
    f.WriteManifest({FolderEntry(f.program / QStringLiteral("sub")), QStringLiteral("/etc/hostname"),
                     f.program / QStringLiteral("gone.txt"), f.program / QStringLiteral("last.txt")});
    TUninstallSession session(f.Setup());
    ASSERT_EQ(session.Open(nullptr), TUninstallSession::Start::Ready);
    // The outcomes are not looked at here: what counts is the state of the disk and the closing
    // message.
    RunAllSteps(session);
    EXPECT_FALSE(QFileInfo::exists(f.program / QStringLiteral("last.txt")));
    EXPECT_TRUE(QFileInfo::exists(f.program / QStringLiteral("sub/held.txt")));
    // The same message as after a run without errors, and the only box: the lines that failed are
    // not reported to the user.
    EXPECT_EQ(f.prompts.prompt().messages(),
              QStringList{QStringLiteral("Quorvane was successfully removed from your computer.")});
}

TEST(Manifest, LinesEndAtCrLfLoneCrAndLf)
{
    // CR LF counts as one break, not two, so "/a" directly follows the header. Two breaks in a row
    // do leave an empty line in the list, between "<DIR>/c" and "/d".
    EXPECT_EQ(SplitManifestLines("Quorvane Uninstall\r\n/a\r/b\n<DIR>/c\r\n\r\n/d"),
              (QStringList{QStringLiteral("Quorvane Uninstall"), QStringLiteral("/a"), QStringLiteral("/b"),
                           QStringLiteral("<DIR>/c"), QString(), QStringLiteral("/d")}));
    // A break at the very end adds no empty line after it.
    EXPECT_EQ(SplitManifestLines("Quorvane Uninstall\r\n/a\r\n"),
              (QStringList{QStringLiteral("Quorvane Uninstall"), QStringLiteral("/a")}));
    // "<SDIR>" holds "DIR>" but not "<DIR>": it is told apart first anyway.
    EXPECT_EQ(ParseManifestEntry(QStringLiteral("<SDIR>/p/q")).kind, ManifestEntry::Kind::FolderUpward);
    // The path begins right after the mark, six characters in here and five for the plain folder
    // mark below.
    EXPECT_EQ(ParseManifestEntry(QStringLiteral("<SDIR>/p/q")).path, QStringLiteral("/p/q"));
    EXPECT_EQ(ParseManifestEntry(QStringLiteral("<DIR>/p")).path, QStringLiteral("/p"));
}
} // namespace
