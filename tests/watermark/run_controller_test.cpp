// The run controller against a scripted job: the dialog's texts, gauges and
// buttons, pause, resume and stop, failures, and the after-done decision.
#include "services/after_done_choice.h"
#include "tests/support/temp_program_dir.h"
#include "tests/support/test_clips.h"
#include "watermark/job/run_controller.h"
#include "tests/watermark/scripted_job.h"
#include "tests/watermark/start_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <functional>
#include <utility>

namespace {

// A controller with a scripted job, a scripted prompt and a temporary folder. The order of the
// members matters: they are destroyed from last to first, so the controller goes before the choice
// its callback reads and before the prompt and the folder. That callback holds the fixture's
// address, so a fixture must stay where it was built.
struct RunFixture {
    TempProgramDir dir;
    PromptScope prompts;
    // Index 2 shows the last output in the file manager, so a test that leaves the choice alone
    // can recognise a normal end by that call.
    AfterDoneChoice choice{2};
    // Owned by the controller and valid only as long as it lives; kept here so that tests can
    // drive the job and read what it was told.
    ScriptedJob* job;
    std::unique_ptr<TRunController> run;
    TRunRequest request;

    explicit RunFixture(int sources = 3)
    {
        // The platform's call list is shared by all fixtures, so calls left from an earlier one
        // must go before this one counts its own.
        TestPlatform().clear();
        auto j = std::make_unique<ScriptedJob>();
        // The address has to be taken before the move, after which j is empty.
        job = j.get();
        // The index is read when the controller asks for it, so a test may change the choice after
        // the fixture is built.
        run = std::make_unique<TRunController>(std::move(j), [this] { return choice.index(); }, TestPlatform());
        // Only the output folder is made. The src folder named in the sources does not exist
        // unless a test creates it.
        QDir().mkpath(dir.path() + "out");
        for (int i = 0; i < sources; ++i) {
            TSourceFields s;
            s.FileName = dir.path() + QString("src/clip%1.avi").arg(i);
            s.BitRateText = "800";
            s.AudioBitRateText = "128";
            s.Width = 320;
            s.Height = 240;
            request.Sources.push_back(s);
        }
        request.Folder = dir.path() + "out";
        request.DestinationFolder = dir.path() + "out/";
        request.SoundFile = dir.file("Complete.wav");
        // A real wave file is needed here, since a file that is no wave is reported as a failed
        // sound and leaves no PlayWave call.
        MakeTestWave(dir.file("Complete.wav"));
        request.ThreadMode = 1;
        // Does nothing to the frames; the tests only check that a hook reaches the job.
        request.Hook = [](int, QImage&, int, int64_t) {};
        // Tells the controller how many sources there are, which gives the 3 in "[1/3]" before
        // anything runs.
        run->Activate(sources);
    }
    ScriptedPrompt& prompt() { return prompts.prompt(); }
    QString out(const QString& name) const { return dir.path() + "out/" + name; }
    // The run button, then the queuing's answers: true when the run started
    // (or a paused run resumed).
    bool Start() { return StartRun(*run, request); }
};

// A question the run's end overtakes: whileOpen runs while it is open.
class OvertakenPrompt : public ScriptedPrompt {
public:
    PromptAnswer Message(QWidget* parent, const QString& text, const QString& caption, PromptButtons buttons,
                         PromptIcon icon) override
    {
        // The function is taken out before it is called, so it runs for the first question only,
        // even if it leads to another one. It finishes before the answer is handed back, which
        // puts its events in the middle of the question.
        if (auto f = std::exchange(whileOpen, nullptr))
            f();
        return ScriptedPrompt::Message(parent, text, caption, buttons, icon);
    }
    std::function<void()> whileOpen;
};

}  // namespace

TEST(RunController, ActivationAndStartShowTheRunningDialog)
{
    RunFixture f;
    EXPECT_EQ(f.run->view().ClipText, "Current Clip [1/3]: ");
    EXPECT_TRUE(f.run->view().RunShown);
    EXPECT_FALSE(f.run->view().PauseShown);
    EXPECT_FALSE(f.run->view().BackEnabled);
    EXPECT_TRUE(f.run->view().SettingsEnabled);
    EXPECT_EQ(f.run->view().ElapsedText, "00:00:00");

    ASSERT_TRUE(f.Start());
    // The priority comes from ThreadMode 1 in the request and has to be set before the job starts.
    EXPECT_EQ(f.job->calls, QStringList({"Priority 1", "Start"}));
    EXPECT_TRUE(f.job->hasHook);
    ASSERT_EQ(f.job->tasks.size(), 3u);
    EXPECT_EQ(f.job->tasks[1].second, f.out("clip1_(new).avi"));
    EXPECT_TRUE(f.job->options_[0].videoHook);
    EXPECT_FALSE(f.run->view().RunShown);
    EXPECT_TRUE(f.run->view().PauseShown);
    EXPECT_TRUE(f.run->view().BackEnabled);
    EXPECT_FALSE(f.run->view().SettingsEnabled);
    EXPECT_TRUE(f.run->Timer1().isActive());
    EXPECT_TRUE(f.prompt().asked.isEmpty());
}

TEST(RunController, OutputsNeverReplaceExistingFiles)
{
    RunFixture f(1);
    // Both the plain name and the first numbered one are taken, so the search must go on to the
    // second number.
    f.dir.write("out/clip0_(new).avi", "earlier");
    f.dir.write("out/clip0_(new_1).avi", "earlier");
    ASSERT_TRUE(f.Start());
    EXPECT_EQ(f.job->tasks[0].second, f.out("clip0_(new_2).avi"));
}

TEST(RunController, ProgressGaugesTotalFormulaAndTrayHint)
{
    RunFixture f;
    ASSERT_TRUE(f.Start());
    // The arguments are the task, the position reached and the length. The signal is emitted on
    // the job itself, so the controller sees it as it would during a real run.
    emit f.job->progress(1, 50, 100);  // the second of three at 50 %
    const TRunView& v = f.run->view();
    EXPECT_EQ(v.Gauge, 50);
    EXPECT_EQ(v.GaugeText, "50 %");
    EXPECT_EQ(v.MainGauge, 50) << "round(50/3 + 100/3 × 1)";
    EXPECT_EQ(v.MainGaugeText, "50 %");
    // The tray icon follows the progress too: 5 at half way, and 10 once the run has finished.
    EXPECT_EQ(v.TrayIcon, 5);
    EXPECT_TRUE(v.ClipText.startsWith("Current Clip [2/3]: "));
    EXPECT_LT(v.ClipText.size(), 64 + 2);
    EXPECT_TRUE(v.TrayHint.endsWith("\n50 % Processed"));
    EXPECT_TRUE(v.TrayHint.contains("\nElapsed time:00:00:00\nRemaining time:"));
    EXPECT_EQ(f.run->SourceStates()[1], TSourceState::Rendering);

    emit f.job->progress(2, 1, 3);  // round(33.3/3 + 66.7) = 78
    EXPECT_EQ(f.run->view().MainGauge, 78);
    // A length of 0 must not be divided by. The two finished thirds still count for the total,
    // 66.7 rounded to 67.
    emit f.job->progress(2, 5, 0);  // no duration known: 0 %
    EXPECT_EQ(f.run->view().Gauge, 0);
    EXPECT_EQ(f.run->view().MainGauge, 67);
}

TEST(RunController, LongOutputNamesAreShortenedBelow64Characters)
{
    // The temporary folder's path differs between machines, so the test adds a long folder of its
    // own and checks limits, not an exact text.
    RunFixture f(1);
    const QString deep = f.dir.path() + "out/a-rather-long-folder-name/and-another-long-one/yet-another-folder";
    QDir().mkpath(deep);
    f.request.Folder = deep;
    ASSERT_TRUE(f.Start());
    emit f.job->progress(0, 10, 100);
    EXPECT_LT(f.run->view().ClipText.size(), 64 + 2);  // at most 63 + ".."
    EXPECT_TRUE(f.run->view().ClipText.startsWith("Current Clip [1/1]: "));
    EXPECT_TRUE(f.run->view().ClipText.contains("..")) << f.run->view().ClipText.toStdString();
}

TEST(RunController, ElapsedAndRemainingTime)
{
    RunFixture f;
    ASSERT_TRUE(f.Start());
    // The tick is called by hand to get exact times without waiting. Each tick adds one second,
    // counted as 1000000 in ElapsedTime.
    f.run->Timer1Tick();
    EXPECT_EQ(f.run->view().ElapsedText, "00:00:01");
    // The estimate divides by the total progress, so at 0 there is nothing to work out and
    // question marks are shown.
    EXPECT_EQ(f.run->view().RemainingText, "??:??:??") << "no progress yet";
    emit f.job->progress(0, 75, 100);  // total round(75/3) = 25
    f.run->Timer1Tick();
    EXPECT_EQ(f.run->ElapsedTime(), 2000000);
    EXPECT_EQ(f.run->RemainingTime(), 6000000) << "(100 - 25) / 25 × 2 s";
    EXPECT_EQ(f.run->view().RemainingText, "00:00:06");
}

TEST(RunController, PauseAndResumeFromDialogAndTrayStayConsistent)
{
    RunFixture f;
    ASSERT_TRUE(f.Start());
    // Drops the priority and start calls, so that the final list holds nothing but pauses and
    // resumes.
    f.job->calls.clear();

    // The tray has a single entry that toggles, while the dialog swaps two buttons. Both ways must
    // change the same state, or a caption and a button would contradict each other.
    f.run->TrayPauseClicked();  // tray: pause
    EXPECT_EQ(f.run->view().PauseCaption, "Resume");
    EXPECT_TRUE(f.run->view().RunShown);
    EXPECT_FALSE(f.run->view().PauseShown);
    // The clock stands still while paused, so the pause does not count as elapsed time.
    EXPECT_FALSE(f.run->Timer1().isActive());

    ASSERT_TRUE(f.Start());  // dialog's run button resumes
    EXPECT_EQ(f.run->view().PauseCaption, "Pause");
    EXPECT_FALSE(f.run->view().RunShown);
    EXPECT_TRUE(f.run->view().PauseShown);
    EXPECT_TRUE(f.run->Timer1().isActive());
    EXPECT_EQ(f.job->tasks.size(), 3u) << "resuming queues nothing again";

    f.run->PauseClicked();  // dialog: pause
    EXPECT_EQ(f.run->view().PauseCaption, "Resume");
    f.run->TrayPauseClicked();  // tray: resume
    EXPECT_EQ(f.run->view().PauseCaption, "Pause");
    EXPECT_TRUE(f.run->view().PauseShown);
    EXPECT_EQ(f.job->calls, QStringList({"Pause", "Resume", "Pause", "Resume"}));
}

TEST(RunController, FinishedRunPlaysSoundPerFileAndActsOnTheChoice)
{
    struct Case {
        int choice;
        // For the file manager the path is added in the loop below, since it depends on the
        // temporary folder of each fixture.
        QString call;  // expected platform call after the two sounds
        bool exits;
        bool finishedText;
    };
    // The rows run through the choices by index: message only, exit, show the file, show it and
    // exit, restart, shut down. Only the first one ends with the closing message.
    const Case cases[] = {
        {0, "", false, true},
        {1, "", true, false},
        {2, "ShowInFileManager:", false, false},
        {3, "ShowInFileManager:", true, false},
        {4, "Restart:", false, false},
        {5, "Shutdown:", false, false},
    };
    for (const Case& c : cases) {
        // A new fixture for each row empties the platform's call list and gives the row its own
        // prompt and spies.
        RunFixture f(2);
        f.choice.setIndex(c.choice);
        QSignalSpy exits(f.run.get(), &TRunController::exitProgram);
        QSignalSpy ended(f.run.get(), &TRunController::runEnded);
        ASSERT_TRUE(f.Start());
        f.job->Finish(0);
        f.job->Finish(1);
        f.job->End(true);
        // One sound for each finished file comes first, and the after-done action follows once the
        // whole run has ended.
        QStringList expected{"PlayWave:" + f.request.SoundFile, "PlayWave:" + f.request.SoundFile};
        if (c.call == "ShowInFileManager:")
            expected << c.call + f.out("clip1_(new).avi");
        else if (!c.call.isEmpty())
            expected << c.call;
        EXPECT_EQ(TestPlatform().calls(), expected) << "choice " << c.choice;
        EXPECT_EQ(exits.count(), c.exits ? 1 : 0) << "choice " << c.choice;
        EXPECT_EQ(ended.count(), 1);
        EXPECT_EQ(f.run->LastOutputFile(), f.out("clip1_(new).avi"));
        EXPECT_EQ(f.run->view().MainGaugeText, "100 %");
        EXPECT_EQ(f.run->view().TrayHint, "100 % Processed");
        EXPECT_EQ(f.run->view().TrayIcon, 10);
        EXPECT_TRUE(f.run->view().RunShown);
        EXPECT_FALSE(f.run->view().BackEnabled);
        EXPECT_FALSE(f.run->Timer1().isActive());
        EXPECT_TRUE(f.job->tasks.empty()) << "tasks are cleared at the end of every run";
        // Fires the second timer by hand, so that a closing message that is due has been shown
        // before the messages are compared.
        f.run->Timer2Fired();
        EXPECT_EQ(f.prompt().messages(), c.finishedText ? QStringList{"Watermarking process has finished!"} : QStringList{});
    }
}

TEST(RunController, ASoundThatDoesNotPlayIsToldOnceARunAndTheRunGoesOn)
{
    RunFixture f(3);
    // Overwrites the wave file the fixture made, while the request goes on pointing to the same
    // path.
    f.dir.write("Complete.wav", "not a wave");
    QSignalSpy told(f.run.get(), &TRunController::soundFailed);
    QSignalSpy ended(f.run.get(), &TRunController::runEnded);
    ASSERT_TRUE(StartRun(*f.run, f.request));
    for (int task = 0; task < 3; ++task)
        f.job->Finish(task);
    f.job->End(true);
    // Three files finish with the broken sound, but the run reports it once.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0][0].toString().startsWith("The sound file \"" + f.request.SoundFile + "\" can not be played"));
    EXPECT_EQ(ended.size(), 1);
    // The failed sound does not count against the sources; all three end as done.
    EXPECT_EQ(f.run->SourceStates(), std::vector<TSourceState>(3, TSourceState::Done));
    EXPECT_FALSE(TestPlatform().calls().contains("PlayWave:" + f.request.SoundFile));

    // The next run tells it again.
    ASSERT_TRUE(StartRun(*f.run, f.request));
    f.job->Finish(0);
    // One finished file is enough: the count goes from 1 to 2, so the mark that silences repeats
    // is reset for each run.
    EXPECT_EQ(told.size(), 2);
}

TEST(RunController, StopAsksFirstAndNeverTriggersTheAfterDoneAction)
{
    // These are the choices that would close the program or act on the computer; 3 also covers the
    // file manager.
    for (int choice : {1, 3, 4, 5}) {
        RunFixture f;
        f.choice.setIndex(choice);
        QSignalSpy exits(f.run.get(), &TRunController::exitProgram);
        ASSERT_TRUE(f.Start());
        // One file finishes before the stop, which accounts for the single sound expected at the
        // end and for the first source staying done.
        f.job->Finish(0);

        // Answers are queued ahead, because the question is asked and answered inside the click.
        f.prompt().answers.enqueue(PromptAnswer::No);
        EXPECT_FALSE(f.run->StopClicked()) << "No keeps running";
        EXPECT_FALSE(f.job->stopped);
        ASSERT_EQ(f.prompt().asked.size(), 1);
        EXPECT_EQ(f.prompt().asked[0].caption, "Warning");
        EXPECT_EQ(f.prompt().asked[0].text,
                  "   Are you sure to stop converting?    \n"
                  "   Unfinished-conversion file in some formats cannot be played properly.   ");

        f.prompt().answers.enqueue(PromptAnswer::Yes);
        EXPECT_TRUE(f.run->StopClicked());
        EXPECT_TRUE(f.job->stopped);
        EXPECT_TRUE(f.run->StoppedByUser());
        // The job's reply to the stop is played by hand: task 1 ends without success and with an
        // empty error. The source counts as stopped, and no error box appears.
        emit f.job->termination(1, false, MediaError{});
        f.job->End(false);
        f.run->Timer2Fired();
        EXPECT_EQ(TestPlatform().calls(), QStringList({"PlayWave:" + f.request.SoundFile}))
            << "no restart, shut-down or folder after a stop (choice " << choice << ")";
        EXPECT_EQ(exits.count(), 0);
        EXPECT_EQ(f.run->SourceStates()[0], TSourceState::Done);
        EXPECT_EQ(f.run->SourceStates()[1], TSourceState::Stopped);
        // The third source never began, yet it is marked as stopped like the one that was
        // interrupted.
        EXPECT_EQ(f.run->SourceStates()[2], TSourceState::Stopped);
        // The two messages are the two stop questions, so a closing message would make it three.
        EXPECT_EQ(f.prompt().messages().size(), 2) << "no closing message after a stop";
    }
}

TEST(RunController, ClosingTheDialogAndTrayExitAskWhileRunning)
{
    RunFixture f;
    EXPECT_TRUE(f.run->CloseRequested()) << "nothing runs: closes without a question";
    EXPECT_TRUE(f.prompt().asked.isEmpty());
    ASSERT_TRUE(f.Start());
    f.prompt().answers.enqueue(PromptAnswer::No);
    EXPECT_FALSE(f.run->CloseRequested());
    EXPECT_EQ(f.prompt().asked.last().text,
              "Are you sure to stop converting?\nUnfinished-conversion file in some formats cannot be played properly.");

    f.job->calls.clear();
    f.prompt().answers.enqueue(PromptAnswer::No);
    EXPECT_FALSE(f.run->TrayExit());
    EXPECT_EQ(f.job->calls, QStringList({"Pause", "Resume"})) << "paused while asking, then resumed";
    f.run->PauseClicked();
    f.job->calls.clear();
    f.prompt().answers.enqueue(PromptAnswer::No);
    EXPECT_FALSE(f.run->TrayExit());
    // The list was cleared after the user's own pause, so this Pause comes from the tray exit
    // itself. It asks the job to pause either way, but resumes only a run that was going before
    // the question.
    EXPECT_EQ(f.job->calls, QStringList({"Pause"})) << "a run paused before stays paused";
    EXPECT_EQ(f.run->view().PauseCaption, "Resume");
    // Sets the run going again, so that the error below meets a running job and not a paused one.
    f.run->TrayPauseClicked();

    // After an error the run goes on with the next source; closing still asks.
    emit f.job->termination(0, false, MediaError{"No space left on device", {}, -1, {}});
    // Queued after the error, because the error box goes through the same prompt.
    f.prompt().answers.enqueue(PromptAnswer::Yes);
    EXPECT_TRUE(f.run->CloseRequested());
    EXPECT_TRUE(f.job->stopped);

    f.prompt().answers.enqueue(PromptAnswer::Yes);
    EXPECT_TRUE(f.run->TrayExit());
    EXPECT_TRUE(f.run->StoppedByUser());
}

TEST(RunController, AFailedSourceIsToldRemovedAndTheOthersGoOn)
{
    RunFixture f;
    // Shutting down is the choice with the clearest trace, so a run that ignored its failure would
    // show it in the platform's calls.
    f.choice.setIndex(5);
    QSignalSpy restore(f.run.get(), &TRunController::restoreWindows);
    ASSERT_TRUE(f.Start());
    f.job->Finish(0);
    const QString partial = f.job->OutputFileOf(1);
    // The half-written file is put in place by the test, so that its removal can be seen.
    f.dir.write("out/clip1_(new).avi", "half a file");
    emit f.job->termination(1, false, MediaError{"Error writing output: No space left on device", {}, -1, {}});
    EXPECT_FALSE(QFile::exists(partial)) << "a file cut short by an error goes";
    EXPECT_TRUE(QFile::exists(f.job->OutputFileOf(0)));
    ASSERT_EQ(f.prompt().asked.size(), 1);
    EXPECT_EQ(f.prompt().asked[0].caption, "Tessaline");
    EXPECT_TRUE(f.prompt().asked[0].text.contains("No space left on device"));
    EXPECT_TRUE(f.prompt().asked[0].text.contains("clip1.avi")) << "the box names the source";
    EXPECT_GE(restore.count(), 1);
    f.job->Finish(2);
    // The job reports a good end although one source failed. The failure is known from the
    // termination of task 1, and that is what must hold back the shut-down.
    f.job->End(true);
    EXPECT_EQ(f.run->Failures(), 1);
    EXPECT_EQ(f.run->SourceStates()[2], TSourceState::Done);
    EXPECT_FALSE(TestPlatform().calls().contains("Shutdown:")) << "an error skips the after-done action";
    f.run->Timer2Fired();
    // The closing message still comes after a failure, with the number of failed sources and their
    // full paths.
    EXPECT_EQ(f.prompt().messages().last(), "Watermarking process has finished!\n\n1 of 3 videos could not be rendered:\n" +
                                                f.request.Sources[1].FileName);
}

TEST(RunController, SourcesThatCannotBeQueuedAreToldAndSkipped)
{
    RunFixture f;
    f.job->unreadable.insert(f.request.Sources[1].FileName);
    ASSERT_TRUE(f.Start());
    ASSERT_EQ(f.prompt().messages().size(), 1);
    EXPECT_TRUE(f.prompt().messages()[0].startsWith("File open error: Invalid data"));
    EXPECT_EQ(f.job->tasks.size(), 2u);
    // The job holds two tasks for three sources, so from here on a task's number is no longer the
    // index of its source.
    EXPECT_EQ(f.run->SourceStates()[1], TSourceState::Failed);
    // Task 1 is the third source now: its progress and result go there.
    emit f.job->progress(1, 50, 100);
    // The total counts the queued tasks only: 50 / 2 + 100 / 2 = 75. Counting all three sources
    // would give 50.
    EXPECT_EQ(f.run->view().MainGauge, 75);
    EXPECT_EQ(f.run->SourceStates()[2], TSourceState::Rendering);

    RunFixture g(2);
    // Every output is refused, so each source gets its own message and no task is left to start.
    g.job->refuseOutputs = true;
    EXPECT_FALSE(g.Start()) << "nothing to run";
    EXPECT_EQ(g.prompt().messages().size(), 2);
    EXPECT_TRUE(g.prompt().messages()[0].startsWith("Cannot do Run, error: Cannot create the output file"));
    EXPECT_TRUE(g.job->tasks.empty());
    EXPECT_FALSE(g.job->active);
    EXPECT_TRUE(g.run->view().SettingsEnabled);
    EXPECT_TRUE(g.run->view().RunShown);

    // Once the folder takes files, the retry counts only its own failures
    // and ends with the after-done action.
    g.job->refuseOutputs = false;
    ASSERT_TRUE(g.Start());
    EXPECT_EQ(g.run->Failures(), 0);
    g.job->Finish(0);
    g.job->Finish(1);
    g.job->End(true);
    // An error would skip this action, so the single call also shows that the failures of the
    // first attempt are forgotten.
    EXPECT_EQ(TestPlatform().calls().filter("ShowInFileManager:").size(), 1);
}

TEST(RunController, TheOutputFolderMustExist)
{
    RunFixture f;
    f.request.Folder = f.dir.path() + "gone";
    EXPECT_FALSE(f.Start());
    EXPECT_EQ(f.prompt().messages(), QStringList{"Can not find the output folder, please reselect an output folder."});
    EXPECT_TRUE(f.job->tasks.empty());
    f.request.Folder = f.dir.file("Complete.wav");  // a file is no folder
    EXPECT_FALSE(f.Start());
    // The folder in the request is still a plain file, but it no longer matters once outputs go
    // beside their sources.
    f.request.ToFolder = false;  // next to each source instead
    QDir().mkpath(f.dir.path() + "src");
    ASSERT_TRUE(f.Start());
    EXPECT_EQ(f.job->tasks[0].second, f.dir.path() + "src/clip0_(new).avi");
}

TEST(RunController, NothingToStampAsksBeforeTheDialogOpens)
{
    PromptScope prompts;
    // Only when both arguments are true is a question asked; with one of them false the start is
    // confirmed silently. The call is static, so no controller or job is needed.
    EXPECT_TRUE(TRunController::ConfirmStart(false, true));
    EXPECT_TRUE(TRunController::ConfirmStart(true, false));
    EXPECT_TRUE(prompts.prompt().asked.isEmpty());
    prompts.prompt().answers.enqueue(PromptAnswer::Cancel);
    EXPECT_FALSE(TRunController::ConfirmStart(true, true));
    prompts.prompt().answers.enqueue(PromptAnswer::Ok);
    EXPECT_TRUE(TRunController::ConfirmStart(true, true));
    ASSERT_EQ(prompts.prompt().asked.size(), 2);
    EXPECT_EQ(prompts.prompt().asked[0].caption, "Tips");
    EXPECT_EQ(prompts.prompt().asked[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompts.prompt().asked[0].text,
              "No any changes, if you just would like to convert video format, please click \"Ok\".\nIf you would "
              "like to add watermark to your video, please click \"Cancel\" to back to main interface.");
}

TEST(RunController, TheEndOfTheRunWaitsForAnOpenStopQuestion)
{
    // Covers both answers on both ways out, the stop button and the closing of the dialog.
    for (const bool yes : {false, true}) for (const bool button : {false, true}) {
        RunFixture f(1);
        auto owned = std::make_unique<OvertakenPrompt>();
        OvertakenPrompt& prompt = *owned;
        // Replaces the fixture's prompt and keeps it, to be put back at the end of the pass. The
        // reference to the new prompt is good only until then.
        std::unique_ptr<Prompt> previous = SetPrompt(std::move(owned));
        QSignalSpy ended(f.run.get(), &TRunController::runEnded);
        ASSERT_TRUE(f.Start());
        // The last file finishes and the run ends while the user is still looking at the question.
        prompt.whileOpen = [&] {
            f.job->Finish(0);
            f.job->End(true);
        };
        prompt.answers.enqueue(yes ? PromptAnswer::Yes : PromptAnswer::No);
        EXPECT_EQ(button ? f.run->StopClicked() : f.run->CloseRequested(), yes);
        EXPECT_EQ(ended.count(), 0) << "the dialog must not close under the question";
        // The held-back end is delivered as an event posted to the controller, so sending that
        // object's events is enough to see it arrive.
        QCoreApplication::sendPostedEvents(f.run.get());
        EXPECT_EQ(ended.count(), 1);
        EXPECT_EQ(f.run->LastOutputFile(), f.out("clip0_(new).avi"));
        // A run that finished while the user kept it goes on to the after-done
        // action; one the user chose to stop does none.
        EXPECT_EQ(TestPlatform().calls().filter("ShowInFileManager:").size(), yes ? 0 : 1) << yes;
        SetPrompt(std::move(previous));
    }
}

// The run button returns before any source is probed: the sources are
// queued through the event loop while the settings are locked. A stop before
// the answers came starts nothing, and the answers arriving afterwards are
// undone rather than queued.
TEST(RunController, QueuingDoesNotWaitAndAStopGivesItUp)
{
    RunFixture f;
    QSignalSpy queued(f.run.get(), &TRunController::queueingEnded);
    // Called directly, since the fixture's Start would also carry the queuing through to its
    // answers.
    ASSERT_TRUE(f.run->RunClicked(f.request));
    EXPECT_TRUE(f.run->Queueing());
    EXPECT_FALSE(f.run->view().SettingsEnabled);
    EXPECT_TRUE(f.run->RunClicked(f.request)) << "a second click while queuing";
    EXPECT_TRUE(f.run->StopClicked()) << "nothing runs yet: no question";
    EXPECT_TRUE(f.prompt().messages().isEmpty());
    ASSERT_EQ(queued.count(), 1);
    // The argument tells whether queuing led to a run; here it was given up.
    EXPECT_FALSE(queued.at(0).at(0).toBool());
    // The late answers come in through the event loop. The second round also handles what the
    // first one posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.run->Queueing());
    EXPECT_TRUE(f.job->tasks.empty());
    EXPECT_FALSE(f.job->calls.contains("Start"));
    EXPECT_TRUE(f.run->view().SettingsEnabled);

    // Queued again from the start, the run goes.
    f.run->Activate(3);
    EXPECT_TRUE(f.Start());
    EXPECT_EQ(f.job->tasks.size(), 3u);
}
