// The update check end to end against a local HTTPS server with a
// certificate made for the test: the answers to user and automatic checks,
// the link, the download into the program folder with "Update.dat" and the
// updater, and the refusals that keep a hostile server from reaching files
// outside the program folder.
#include "services/ini_file.h"
#include "services/ui/update_command.h"
#include "services/ui/update_dialog.h"
#include "services/update_checker.h"
#include "services/update_download.h"
#include "tests/support/https_test_server.h"
#include "tests/support/temp_program_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The seed fixes the content: the same size and seed give the same bytes on every run, and
// different seeds keep the files of a test apart. The array may start uninitialized because the
// loop writes every byte.
QByteArray Bytes(int size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator g(seed);
    for (char& c : data)
        c = char(g.bounded(256));
    return data;
}

// The marker text keeps a missing file apart from an empty one, which would both read as empty
// bytes otherwise.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Runs an UpdateCommand against a local server, a temporary program folder, scripted answers and
// the recording platform. A test sets up the server's files, calls MakeCommand(), queues the
// answers the prompts will need, then calls CheckOnce() and, if a download follows,
// WaitForDownload(). Results are read from the recorded prompts, the platform calls and the
// folder.
class UpdateCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a server.
        ASSERT_TRUE(server.Problem().isEmpty()) << server.Problem().toStdString();
        TestPlatform().clear();
    }

    // The running version is 2.4, so a list with 2.5 is news and one with 2.4 is not. With trusted
    // set to false the server's own authority is left out, and its certificate cannot be verified.
    UpdateConfig Config(const QUrl& upTxt, bool trusted = true) const
    {
        UpdateConfig c;
        c.upTxt = upTxt;
        c.runningVersion = "2.4";
        c.programFile = "tessaline";
        c.keys = {"Updata", "Autoupdata"};
        if (trusted)
            c.extraAuthorities = {HttpsTestServer::Authority()};
        return c;
    }

    // May be called again within a test: the earlier command is destroyed and the count of quit
    // requests starts from zero. Spies and connections made on the old command's checker or
    // download do not carry over.
    void MakeCommand(const UpdateConfig& config)
    {
        command = std::make_unique<UpdateCommand>(&window, &dialog, config);
        quits = std::make_unique<QSignalSpy>(command.get(), &UpdateCommand::quitRequested);
    }

    // Runs one check to its answer (and the messages it brings).
    void CheckOnce(bool userRequest)
    {
        // The spy must exist before Check(), since an answer can come during that call. wait()
        // notices only signals sent while it waits, so the count is looked at first.
        QSignalSpy done(&command->Checker(), &UpdateChecker::finished);
        command->Check(userRequest);
        ASSERT_TRUE(done.count() > 0 || done.wait(15000)) << "no answer from the check";
    }

    // Waits until the download window's work has ended.
    void WaitForDownload()
    {
        // The spy starts here, so a download that has already ended would be missed and the wait
        // would time out. Call it right after CheckOnce(), before other code runs the event loop.
        QSignalSpy done(&command->Download(), &UpdateDownload::finished);
        ASSERT_TRUE(done.wait(20000)) << "the download did not end";
    }

    // Replaces the update list, so a test can change the answer between two checks.
    void ServeUpText(const QByteArray& text) { server.Set("up.txt", TestResponse(text)); }

    // Every file in the program folder (sub-folders included), relative.
    QStringList Files() const
    {
        // Hidden files are included so that a leftover under a dotted name shows up too. The
        // search goes one folder deep, and a sub-folder without files adds nothing.
        QStringList names;
        QDir dir(program.path());
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            names << f.fileName();
        for (const QFileInfo& d : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& f : QDir(d.filePath()).entryList(QDir::Files | QDir::Hidden))
                names << d.fileName() + "/" + f;
        // Sorted because the expected lists are compared in order, and the files of sub-folders
        // were added last.
        names.sort();
        return names;
    }

    TempProgramDir program;
    PromptScope prompts;
    HttpsTestServer server;
    QWidget window;
    // A member that also has a parent: it is declared after the window, so it is destroyed first
    // and leaves the parent's child list. In the other order the window would delete an object it
    // does not own.
    UpdateDialog dialog{"Update", &window};
    // Declared after the window and the dialog it points to, so that it is destroyed before them.
    std::unique_ptr<UpdateCommand> command;
    std::unique_ptr<QSignalSpy> quits;
};

} // namespace

TEST_F(UpdateCommandTest, UserRequestsHearEveryAnswerAutomaticChecksOnlyNews)
{
    const QString noUpdate = UpdateChecker::NoUpdateText();
    const QString server500 = UpdateChecker::ServerText();
    // The version is compared as a number: "2.10" counts as 2.1, which is below 2.4, so there is
    // no update. A comparison part by part would find 10 above 4. A newer version without the
    // download marker brings no message, even to a user, while an unreadable version is told to an
    // automatic check as well.
    struct Case {
        QByteArray upText;
        bool user;
        QStringList messages;
    } cases[] = {
        {"2.4\nSame version.\n<download>\n<end>\n", true, {noUpdate}},
        {"2.4\nSame version.\n<download>\n<end>\n", false, {}},
        {"2.10\nOlder: 2.1.\n<download>\n<end>\n", true, {noUpdate}},
        {"2.5\nno download marker\n", true, {}},
        {"2.5\nno download marker\n", false, {}},
        {"version two\n<download>\n<end>\n", false, {server500}},
    };
    MakeCommand(Config(server.Url("up.txt")));
    for (const Case& c : cases) {
        // The record of prompts grows over the whole test, so it is emptied for each case.
        prompts.prompt().asked.clear();
        ServeUpText(c.upText);
        CheckOnce(c.user);
        EXPECT_EQ(prompts.prompt().messages(), c.messages) << c.upText.toStdString() << " user " << c.user;
        for (const PromptRecord& r : prompts.prompt().asked)
            EXPECT_EQ(r.caption, "Tips");
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(server.UserAgents().value(0), "tessaline");
    EXPECT_FALSE(command->Busy());
}

TEST_F(UpdateCommandTest, NoAddressConfiguredIsSaidOnlyWhenAsked)
{
    MakeCommand(Config(QUrl()));
    // The check also sends finished when there is no address, which CheckOnce() relies on.
    CheckOnce(false);
    EXPECT_TRUE(prompts.prompt().messages().isEmpty());
    CheckOnce(true);
    EXPECT_EQ(prompts.prompt().messages(), QStringList{UpdateChecker::NotConfiguredText()});
}

TEST_F(UpdateCommandTest, ALinkIsOpenedThroughThePlatformAndNothingIsDownloaded)
{
    server.Set("a.bin", TestResponse("data"));
    MakeCommand(Config(server.Url("up.txt")));
    // The same complete download section follows both links, so the link has to win over files
    // that could be fetched.
    const QByteArray list = "\n<download>\n" + server.Url("a.bin").toEncoded() + "\n12345678\n<end>\n";

    ServeUpText("2.5\nVersion 2.5 is out, see<link>https://example.org/new.html" + list);
    prompts.prompt().answers.enqueue(PromptAnswer::Ok);
    CheckOnce(false); // news reach an automatic check too
    // The message ends where "<link>" begins and gets a line end; the address is not part of it.
    EXPECT_EQ(prompts.prompt().messages(), QStringList{"Version 2.5 is out, see\n"});
    EXPECT_EQ(prompts.prompt().asked.value(0).buttons, PromptButtons::OkCancel);
    EXPECT_EQ(TestPlatform().calls(), QStringList{"OpenUrl:https://example.org/new.html"});

    // Cancel opens nothing; a link that is not a web page is refused.
    TestPlatform().clear();
    prompts.prompt().answers.enqueue(PromptAnswer::Cancel);
    CheckOnce(true);
    ServeUpText("2.5\nSee<link>file:///etc/passwd" + list);
    CheckOnce(true);
    // One empty call list covers both checks: the cancelled web link and the refused file link.
    EXPECT_TRUE(TestPlatform().calls().isEmpty());
    EXPECT_EQ(prompts.prompt().messages().last(), UpdateChecker::ServerText());

    EXPECT_EQ(server.Requests("a.bin"), 0);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UpdateCommandTest, DownloadsIntoTheProgramFolderWritesTheListAndStartsTheUpdater)
{
    // Sizes chosen around pieces of 1024 bytes: 5000 is four full pieces and a rest of 904, 3072
    // is exactly three pieces with no rest.
    const QByteArray a = Bytes(5000, 1), b = Bytes(3 * 1024, 2);
    server.Set("files/tessaline", TestResponse(a));
    server.Set("files/codec.so", TestResponse(b));
    // Whatever follows the digits names a sub-folder of the program folder, and a backslash is
    // accepted as separator. The first file has none and lands in the folder itself, the second in
    // "plugins", which does not exist yet.
    ServeUpText("2.5\nVersion 2.5 is ready.\n<download>\n" + server.Url("files/tessaline").toEncoded()
                + "\n12345678\n" + server.Url("files/codec.so").toEncoded() + "\n12345678\\plugins\n<end>\n");
    MakeCommand(Config(server.Url("up.txt")));
    QSignalSpy progress(&command->Download(), &UpdateDownload::progress);
    prompts.prompt().answers.enqueue(PromptAnswer::Ok);
    CheckOnce(true);
    EXPECT_TRUE(dialog.isVisible());
    // Read before the event loop runs again, so the window still shows the first of two files.
    EXPECT_EQ(dialog.findChild<QLabel*>("Label2")->text(), "[1/2]");
    WaitForDownload();

    const QString dir = program.path();
    EXPECT_EQ(ReadAll(dir + "tessaline"), a);
    EXPECT_EQ(ReadAll(dir + "plugins/codec.so"), b);
    // The list starts with the program's file name; after it come the full paths of the files in
    // download order, one to a line.
    EXPECT_EQ(ReadAll(dir + "Update.dat"), "tessaline\n" + (dir + "tessaline\n" + dir + "plugins/codec.so\n").toUtf8());
    EXPECT_EQ(TestPlatform().calls(), QStringList{"StartProgram:" + dir + "Upgrade"});
    EXPECT_EQ(quits->count(), 1);
    EXPECT_EQ(prompts.prompt().messages(),
              QStringList({"Version 2.5 is ready.\n", "Downloading finished, the software will restart to complete update."}));
    IniFile setup(dir + "Setup.ini");
    // The defaults -1 and "" differ from the expected values, so a missing entry cannot pass as a
    // written one.
    EXPECT_EQ(setup.ReadInteger("Setup", "Date_count", -1), 0);
    EXPECT_EQ(setup.ReadString("Setup", "Date", ""), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(Files(), QStringList({"Setup.ini", "Update.dat", "plugins/codec.so", "tessaline"}));

    // The pieces are at most 1024 bytes and the last one completes the file.
    ASSERT_FALSE(progress.isEmpty());
    for (int i = 1; i < progress.size(); ++i) {
        // The received count starts again with each file, so a step is checked only between two
        // signals with the same total. Here that works because the totals differ: 5000 for the
        // first file, 3072 for the second.
        const qint64 step = progress[i][0].toLongLong() - progress[i - 1][0].toLongLong();
        if (progress[i][1] == progress[i - 1][1]) {
            EXPECT_LE(step, UpdateDownload::kPiece);
        }
    }
    EXPECT_EQ(progress.last()[0].toLongLong(), b.size());
    EXPECT_EQ(dialog.findChild<QLabel*>("Label2")->text(), "[2/2]");
    EXPECT_EQ(dialog.findChild<QLabel*>("Label3")->text(), "100 %");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UpdateCommandTest, AFailedUpdaterStartIsSaid)
{
    server.Set("a.bin", TestResponse("new"));
    ServeUpText("2.5\nm\n<download>\n" + server.Url("a.bin").toEncoded() + "\n12345678\n<end>\n");
    MakeCommand(Config(server.Url("up.txt")));
    // Makes the fake report failure when the updater is started. It is set back before the checks
    // because the fake is shared with the other tests.
    TestPlatform().result = false;
    prompts.prompt().answers.enqueue(PromptAnswer::Ok);
    CheckOnce(true);
    WaitForDownload();
    TestPlatform().result = true;
    EXPECT_EQ(prompts.prompt().messages().last(), "Restart failed, please close other programs and try again.");
    // Without a running updater the program must stay open, so no quit is requested.
    EXPECT_EQ(quits->count(), 0);
}

TEST_F(UpdateCommandTest, AShortOrFailedDownloadWritesNoListAndLeavesNoPartialFile)
{
    const QByteArray a = Bytes(2000, 3);
    server.Set("a.bin", TestResponse(a));
    // Three ways for the second file to fail: fewer bytes than announced, 1000 of 4096; no
    // announced length at all; and an error status. The short file has its own message, the other
    // two count as network trouble.
    server.Set("short.bin", TestResponse(Bytes(1000, 4)).Announce(4096));
    server.Set("sizeless.bin", TestResponse(Bytes(1000, 5)).WithoutLength());
    server.Set("missing.bin", TestResponse("gone", 404));
    struct Case {
        const char* second;
        QString message;
    } cases[] = {
        {"short.bin", UpdateDownload::DownloadErrorText()},
        {"sizeless.bin", UpdateChecker::NetworkText()},
        {"missing.bin", UpdateChecker::NetworkText()},
    };
    MakeCommand(Config(server.Url("up.txt")));
    for (const Case& c : cases) {
        // The good file comes first, so each failure happens with one file already in place.
        ServeUpText("2.5\nm\n<download>\n" + server.Url("a.bin").toEncoded() + "\n12345678\n"
                    + server.Url(c.second).toEncoded() + "\n12345678sub\n<end>\n");
        prompts.prompt().answers.enqueue(PromptAnswer::Ok);
        CheckOnce(true);
        WaitForDownload();
        EXPECT_EQ(prompts.prompt().messages().last(), c.message) << c.second;
        // The first file stays where it was written; the second left nothing.
        EXPECT_EQ(ReadAll(program.file("a.bin")), a);
        // One command runs all three cases, so a failed download must leave it able to start the
        // next. a.bin is still there from the round before and is simply written again.
        EXPECT_EQ(Files(), QStringList{"a.bin"}) << c.second;
        EXPECT_FALSE(QFile::exists(program.file("Update.dat")));
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(TestPlatform().calls().isEmpty());
    EXPECT_EQ(quits->count(), 0);
}

TEST_F(UpdateCommandTest, CancellingHalfwayAsksAndLeavesNothing)
{
    // The server sends 3000 bytes and then keeps the rest back, so the download is certain to be
    // unfinished when it is cancelled, whatever the speed of the machine.
    server.Set("big.bin", TestResponse(Bytes(64 * 1024, 6)).StallAfter(3000));
    ServeUpText("2.5\nm\n<download>\n" + server.Url("big.bin").toEncoded() + "\n12345678\n<end>\n");
    MakeCommand(Config(server.Url("up.txt")));
    QSignalSpy progress(&command->Download(), &UpdateDownload::progress);
    prompts.prompt().answers.enqueue(PromptAnswer::Ok);
    CheckOnce(true);
    // Data arrives in pieces, so one progress signal may not be enough. The loop waits until the
    // 3000 bytes are counted.
    while (progress.isEmpty() || progress.last()[0].toLongLong() < 3000) {
        ASSERT_TRUE(progress.wait(15000)) << "the first part did not arrive";
    }
    // 3000 of 65536 bytes are 4.58 percent, which is rounded to 5 and not cut to 4.
    EXPECT_EQ(dialog.findChild<QLabel*>("Label3")->text(), "5 %");

    // "Cancel" to the question goes on; OK stops.
    prompts.prompt().asked.clear();
    prompts.prompt().answers.enqueue(PromptAnswer::Cancel);
    // reject() is what closing the window or pressing Escape calls. The dialog must ask first and
    // may stay open afterwards.
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(command->Download().Running());
    prompts.prompt().answers.enqueue(PromptAnswer::Ok);
    dialog.reject();
    // The question was put twice, once for each reject(), with the same text.
    EXPECT_EQ(prompts.prompt().messages(), QStringList(2, "In updating process, are you sure to exit?"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(command->Download().Running());
    // The 3000 bytes already received are gone as well.
    EXPECT_EQ(Files(), QStringList());
    EXPECT_TRUE(TestPlatform().calls().isEmpty());

    // The program can look again.
    ServeUpText("2.4\n<download>\n<end>\n");
    prompts.prompt().asked.clear();
    CheckOnce(true);
    EXPECT_EQ(prompts.prompt().messages(), QStringList{UpdateChecker::NoUpdateText()});
}

namespace {

// Answers the cancel question only after the program has gone on working
// for a while (the real question box runs the event loop too).
class SlowPrompt : public ScriptedPrompt {
public:
    // The condition that ends the wait; when it is not set, the question is answered after the
    // short run of events alone.
    std::function<bool()> until;
    // Holds back the cancel question and passes other messages straight on. The answer still comes
    // from the base class's queue, so the order in which a test queues its answers stays valid.
    PromptAnswer Message(QWidget* parent, const QString& text, const QString& caption, PromptButtons buttons,
                         PromptIcon icon) override
    {
        if (caption == "Tips" && buttons == PromptButtons::OkCancel && text.startsWith("In updating")) {
            QElapsedTimer t;
            t.start();
            // Limited to ten seconds, so a condition that never comes true fails the test and does
            // not hang it.
            while (until && !until() && t.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            for (int i = 0; i < 20; ++i) // the client's side of the end
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return ScriptedPrompt::Message(parent, text, caption, buttons, icon);
    }
};

} // namespace

TEST_F(UpdateCommandTest, AFileThatEndsWhileTheQuestionIsOpenIsStillCancelled)
{
    // The raw pointer is kept to set the condition and the answers, while SetPrompt() takes
    // ownership. The prompt it returns is put back in the last line; slow must not be used after
    // that.
    auto* slow = new SlowPrompt;
    std::unique_ptr<Prompt> scripted = SetPrompt(std::unique_ptr<Prompt>(slow));
    server.Set("first.bin", TestResponse(Bytes(1500, 7)));
    server.Set("second.bin", TestResponse(Bytes(40 * 1024, 8)));
    // Keeps the question open until the server has sent data of the second file.
    slow->until = [this] { return server.Sent("second.bin") > 0; };
    ServeUpText("2.5\nm\n<download>\n" + server.Url("first.bin").toEncoded() + "\n12345678\n"
                + server.Url("second.bin").toEncoded() + "\n12345678\n<end>\n");
    MakeCommand(Config(server.Url("up.txt")));
    // The first answer accepts the update; the one queued further down confirms the cancelling.
    // The queue hands them out in this order.
    slow->answers.enqueue(PromptAnswer::Ok);
    // Cancel as soon as the second file begins; the question lets it end.
    QObject::connect(&command->Download(), &UpdateDownload::fileStarted, &dialog, [this](int number) {
        // Queued, so that the dialog is rejected after the download's signal has returned and not
        // in the middle of starting the file.
        if (number == 2)
            QMetaObject::invokeMethod(&dialog, &UpdateDialog::reject, Qt::QueuedConnection);
    });
    slow->answers.enqueue(PromptAnswer::Ok);
    CheckOnce(true);
    WaitForDownload();
    EXPECT_FALSE(command->Download().Running());
    EXPECT_FALSE(dialog.isVisible());
    // The second file may have arrived whole, yet it is removed and no Update.dat is written: the
    // cancelling wins over the completed transfer. The first file stays, as after a failed
    // download.
    EXPECT_EQ(Files(), QStringList{"first.bin"});
    SetPrompt(std::move(scripted));
}

TEST_F(UpdateCommandTest, UnsafeFolderLinesAreRefusedBeforeAnyDownload)
{
    server.Set("a.bin", TestResponse("payload"));
    MakeCommand(Config(server.Url("up.txt")));
    // Climbing out with "..", an absolute path, and climbing out with backslashes. The refusal
    // comes while the list is read, so the user is not offered the update and no file is
    // requested.
    for (const char* line : {"12345678../../escape", "12345678//tmp/escape", "12345678\\..\\x"}) {
        ServeUpText("2.5\nm\n<download>\n" + server.Url("a.bin").toEncoded() + "\n" + line + "\n<end>\n");
        CheckOnce(false);
        EXPECT_EQ(prompts.prompt().messages().last(), UpdateChecker::ServerText()) << line;
    }
    EXPECT_EQ(server.Requests("a.bin"), 0);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UpdateCommandTest, OnlyVerifiedHttpsIsFetched)
{
    ServeUpText("2.5\nm\n<download>\n<end>\n");
    // The first redirect leads from https down to http, the second stays within https.
    server.Set("to-http", TestResponse().RedirectTo(server.PlainUrl("up.txt")));
    server.Set("to-https", TestResponse().RedirectTo(server.Url("up.txt")));
    server.Set("a.bin", TestResponse("x"));
    // The four cases are a plain address, a redirect to a plain one, a certificate from an unknown
    // authority, and a good list that names a file at a plain address. They share one answer, the
    // network message.
    struct Case {
        QUrl address;
        bool trusted;
        QByteArray upText; // served for the case, when set
    } cases[] = {
        {server.PlainUrl("up.txt"), true, {}},
        {server.Url("to-http"), true, {}},
        {server.Url("up.txt"), false, {}}, // the certificate is not trusted
        {server.Url("up.txt"), true, "2.5\nm\n<download>\n" + server.PlainUrl("a.bin").toEncoded() + "\n12345678\n<end>\n"},
    };
    for (const Case& c : cases) {
        if (!c.upText.isEmpty())
            ServeUpText(c.upText);
        // Address and trust are fixed when the command is made, so each case needs a new one.
        MakeCommand(Config(c.address, c.trusted));
        prompts.prompt().asked.clear();
        CheckOnce(true);
        EXPECT_EQ(prompts.prompt().messages(), QStringList{UpdateChecker::NetworkText()}) << c.address.toString().toStdString();
    }
    // Not even a connection was opened to the plain port, so the addresses were turned down before
    // anything was sent.
    EXPECT_EQ(server.PlainConnections(), 0);
    EXPECT_EQ(server.Requests("a.bin"), 0);

    // An https redirect is followed.
    ServeUpText("2.4\n<download>\n<end>\n");
    MakeCommand(Config(server.Url("to-https")));
    prompts.prompt().asked.clear();
    CheckOnce(true);
    EXPECT_EQ(prompts.prompt().messages(), QStringList{UpdateChecker::NoUpdateText()});
}

TEST_F(UpdateCommandTest, TheScheduleChecksOncePerDayWhenSetToEveryDay)
{
    // The value 0 of Autoupdata means every day here.
    program.write("Setup.ini", "[Setup]\nAutoupdata=0\n");
    ServeUpText("2.4\n<download>\n<end>\n");
    MakeCommand(Config(server.Url("up.txt")));
    QSignalSpy done(&command->Checker(), &UpdateChecker::finished);
    // The day is passed in, so the test does not depend on the clock and can move to the next day
    // at once.
    const QDate day(2026, 5, 4);
    command->CheckIfDue(day);
    ASSERT_TRUE(done.wait(15000));
    command->CheckIfDue(day); // the same day: not again
    command->CheckIfDue(day.addDays(1));
    ASSERT_TRUE(done.wait(15000));
    // Three calls, two requests: the second call for the same day did not reach the server.
    EXPECT_EQ(server.Requests("up.txt"), 2);
    EXPECT_TRUE(prompts.prompt().messages().isEmpty()) << "automatic checks are silent";
}
