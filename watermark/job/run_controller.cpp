/*
 * Takes a run from the click on Run to its closing message. Sources are queued one at a time:
 * QueueSource asks for a task, OnTaskAdded asks for its output, OnOutputFileSet moves on to the
 * next source, and after the last StartQueued starts the job. From then on OnProgress and
 * Timer1Tick fill view_, and OnTermination closes each task and, with task -1, the run.
 * request_.Sources and states_ go by source number, the job by task number, and taskSource_ leads
 * from the second to the first. Messages can be open while signals arrive, so handlers check
 * boxesOpen_, queueing_ and ticket_ before they act.
 */
#include "watermark/job/run_controller.h"

#include "services/after_done.h"
#include "services/path_text.h"
#include "services/platform.h"
#include "services/rounding.h"
#include "services/time_text.h"
#include "services/ui/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>

namespace {

const char* const kStopQuestion =
    "   Are you sure to stop converting?    \n"
    "   Unfinished-conversion file in some formats cannot be played properly.   ";
const char* const kCloseQuestion =
    "Are you sure to stop converting?\nUnfinished-conversion file in some formats cannot be played properly.";

}  // namespace

bool TRunController::AskStop(const char* text)
{
    // The end of the run waits for the answer: closing the dialog under an
    // open question would leave the question behind about a run that is over.
    ++boxesOpen_;
    const bool yes = AskWarning(nullptr, QString::fromLatin1(text), PromptButtons::YesNo);
    --boxesOpen_;
    // Queued, not called, so that the caller acts on the answer first: StopClicked has set its
    // flags and stopped the job by the time the held terminations are handled.
    if (!pending_.empty())
        QMetaObject::invokeMethod(this, &TRunController::HandlePending, Qt::QueuedConnection);
    return yes;
}

void TRunController::HandlePending()
{
    // OnTermination may open a message and calls this method again at its end. So the entry is
    // removed before it is handled, or it would be handled twice, and boxesOpen_ is tested anew
    // each round.
    while (boxesOpen_ == 0 && !pending_.empty()) {
        const Pending next = pending_.front();
        pending_.erase(pending_.begin());
        OnTermination(next.task, next.finished, next.error);
    }
}

TRunController::TRunController(std::unique_ptr<TRenderJob> job, AfterDoneIndexFn afterDone, Platform& platform,
                               QString title, QObject* parent)
    : QObject(parent), job_(std::move(job)), afterDone_(std::move(afterDone)), platform_(platform),
      title_(std::move(title))
{
    // The unique_ptr owns the job; a QObject parent would delete it a second time.
    job_->setParent(nullptr);
    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &TRunController::Timer1Tick);
    connect(job_.get(), &TRenderJob::progress, this, &TRunController::OnProgress);
    connect(job_.get(), &TRenderJob::termination, this, &TRunController::OnTermination);
    connect(job_.get(), &TRenderJob::taskAdded, this, &TRunController::OnTaskAdded);
    connect(job_.get(), &TRenderJob::outputFileSet, this, &TRunController::OnOutputFileSet);
}

TRunController::~TRunController()
{
    // Disconnected first, so that nothing the job emits while stopping reaches an object being
    // destroyed. The waiting stop then ends the worker before the job itself is deleted.
    job_->disconnect(this);
    job_->Stop(true);
}

QString TRunController::NoChangesQuestion()
{
    return QStringLiteral("No any changes, if you just would like to convert video format, please click \"Ok\".\n"
                          "If you would like to add watermark to your video, please click \"Cancel\" to back to "
                          "main interface.");
}

bool TRunController::ConfirmStart(bool layersEmpty, bool effectsEmpty)
{
    if (!layersEmpty || !effectsEmpty)
        return true;
    return CurrentPrompt().Message(nullptr, NoChangesQuestion(), QStringLiteral("Tips"), PromptButtons::OkCancel,
                                   PromptIcon::Information) == PromptAnswer::Ok;
}

void TRunController::Activate(int sourceCount)
{
    sourceCount_ = sourceCount;
    stoppedByUser_ = false;
    userStop_ = false;
    elapsed_ = 0;
    remaining_ = 0;
    failures_ = 0;
    failedFiles_.clear();
    // One entry for each source; a negative count is taken as none.
    states_.assign(size_t(std::max(0, sourceCount)), TSourceState::Waiting);
    taskSource_.clear();
    timer1_.stop();
    view_ = TRunView{};
    view_.ClipText = QStringLiteral("Current Clip [1/%1]: ").arg(sourceCount);
    emit changed();
}

bool TRunController::CheckFolder(const TRunRequest& request)
{
    if (!request.ToFolder)
        return true;
    const QFileInfo folder(request.Folder);
    if (request.Folder.trimmed().isEmpty() || !folder.isDir()) {
        ShowTips(nullptr, QStringLiteral("Can not find the output folder, please reselect an output folder."));
        return false;
    }
    // A folder that takes no files fails every source alike: told once.
    QTemporaryFile probe(IncludeTrailingSlash(request.Folder) + QStringLiteral(".tessaline-XXXXXX"));
    // Opening creates a real file, the one sure test of write access; QTemporaryFile deletes it
    // again when probe goes out of scope.
    if (!probe.open()) {
        ShowTips(nullptr, QStringLiteral("Can not write to the output folder, please reselect an output folder."));
        return false;
    }
    return true;
}

// The same button starts and resumes, so while the job is active the request is not looked at. For
// a new run, true means only that the queuing was taken up; queueingEnded tells whether the run
// really started.
bool TRunController::RunClicked(const TRunRequest& request)
{
    if (job_->Active()) {  // paused: go on
        job_->Resume();
        ShowRunning();
        return true;
    }
    if (!CheckFolder(request))
        return false;

    if (queueing_)
        return true;  // the sources are being queued already
    request_ = request;
    const int n = int(request.Sources.size());
    // states_ is indexed with the numbers of request_.Sources, so a request with another count
    // than the last Activate resets everything to the new size.
    if (int(states_.size()) != n)
        Activate(n);
    // A new attempt after one that queued nothing counts its own failures.
    failures_ = 0;
    soundTold_ = false;
    failedFiles_.clear();
    std::fill(states_.begin(), states_.end(), TSourceState::Waiting);
    // The job's tasks and taskSource_ are emptied together, because entry k of taskSource_ must
    // belong to task k.
    job_->ClearTasks();
    taskSource_.clear();
    // The sources are probed and their outputs checked one after another
    // off the interface thread; the run starts when the last has answered.
    queueing_ = true;
    view_.SettingsEnabled = false;
    QueueSource(0);
    return true;
}

void TRunController::QueueSource(int index)
{
    queueIndex_ = index;
    const int n = int(request_.Sources.size());
    // The gauge serves the queuing first: with 3 sources it steps by 33, showing 0, 33, 66 and 99,
    // and StartQueued puts it back to 0 for the render.
    view_.Gauge = index * (100 / std::max(1, n));
    emit changed();
    if (index >= n) {
        StartQueued();
        return;
    }
    const TSourceFields& source = request_.Sources[size_t(index)];
    // The options and the name wait in members until OnTaskAdded, since an output needs the task's
    // number. One set is enough because only one source is under way at a time.
    queueOptions_ = BuildOutputOptions(request_.Choices, source);
    queueName_ = OutputFileName(source.FileName, request_.ToFolder, request_.Folder, queueOptions_.extension);
    ticket_ = job_->AddTaskAsync(source.FileName);
}

// The failure is recorded before the message is shown. Callers look at queueing_ again afterwards,
// as the queuing may have been given up while the message was open.
void TRunController::QueueFailed(const QString& text)
{
    ++failures_;
    failedFiles_ << request_.Sources[size_t(queueIndex_)].FileName;
    states_[size_t(queueIndex_)] = TSourceState::Failed;
    ShowTips(nullptr, text);
}

void TRunController::OnTaskAdded(quint64 ticket, int task, const MediaError& error)
{
    // queueing_ alone would not do: a new queuing may have begun since, and then only the ticket
    // shows that the answer belongs to the earlier one.
    if (!queueing_ || ticket != ticket_) {
        // An answer for a queuing given up: its task goes again.
        if (task >= 0 && !job_->Active())
            job_->RemoveTask(task);
        return;
    }
    if (error.IsError()) {
        QueueFailed(QStringLiteral("File open error: ") + error.message);
        if (queueing_)
            QueueSource(queueIndex_ + 1);
        return;
    }
    // ticket_ now stands for the second request, so from here only the answer about the output
    // carries this source on.
    ticket_ = job_->SetOutputFileAsync(task, queueName_, queueOptions_);
}

void TRunController::OnOutputFileSet(quint64 ticket, int task, const MediaError& error)
{
    if (!queueing_ || ticket != ticket_) {
        if (task >= 0 && !job_->Active())
            job_->RemoveTask(task);
        return;
    }
    if (error.IsError()) {
        // A refused task has to go, or later task numbers would no longer fit taskSource_. With
        // sources 0, 1 and 2 and source 1 refused, taskSource_ becomes {0, 2}, and progress of
        // task 1 is shown on source 2.
        job_->RemoveTask(task);
        QueueFailed(QStringLiteral("Cannot do Run, error: ") + error.message);
    } else {
        taskSource_.push_back(queueIndex_);
        states_[size_t(queueIndex_)] = TSourceState::Queued;
    }
    if (queueing_)
        QueueSource(queueIndex_ + 1);
}

void TRunController::AbandonQueueing()
{
    // Does nothing outside the queuing, so the stop and close paths can call it first without
    // asking.
    if (!queueing_)
        return;
    // Answers still on their way are told apart by their ticket and undone
    // as they arrive.
    queueing_ = false;
    ticket_ = 0;
    job_->ClearTasks();
    taskSource_.clear();
    view_.Gauge = 0;
    view_.SettingsEnabled = true;
    emit changed();
    emit queueingEnded(false);
}

void TRunController::StartQueued()
{
    queueing_ = false;
    ticket_ = 0;
    view_.Gauge = 0;
    lastOutputFile_.clear();
    if (job_->TaskCount() == 0) {
        // Nothing could be queued: every source has been reported already.
        view_.SettingsEnabled = true;
        emit changed();
        emit queueingEnded(false);
        return;
    }
    // Priority and hook are handed over before Start, so the first frame already goes through the
    // hook.
    job_->SetThreadPriority(request_.ThreadMode);
    job_->SetFrameHook(request_.Hook);
    if (const MediaError error = job_->Start(); error.IsError()) {
        view_.SettingsEnabled = true;
        emit changed();
        ShowTips(nullptr, QStringLiteral("Cannot do Run, error: ") + error.message);
        emit queueingEnded(false);
        return;
    }
    running_ = true;
    view_.BackEnabled = true;
    ShowRunning();
    emit queueingEnded(true);
}

void TRunController::ShowRunning()
{
    view_.RunShown = false;
    view_.PauseShown = true;
    view_.PauseCaption = QStringLiteral("Pause");
    timer1_.start();
    emit changed();
}

void TRunController::ShowPaused()
{
    job_->Pause();
    // Elapsed time is counted in ticks, so stopping the timer keeps the pause out of it.
    timer1_.stop();
    view_.RunShown = true;
    view_.PauseShown = false;
    // The caption is also the mark of a paused run: TrayPauseClicked and TrayExit compare it with
    // "Pause" and "Resume", so a change of wording must reach them too.
    view_.PauseCaption = QStringLiteral("Resume");
    emit changed();
}

void TRunController::PauseClicked()
{
    if (job_->Active())
        ShowPaused();
}

void TRunController::TrayPauseClicked()
{
    if (!job_->Active())
        return;
    if (view_.PauseCaption == QLatin1String("Pause")) {
        ShowPaused();
    } else {
        job_->Resume();
        ShowRunning();
    }
}

bool TRunController::StopClicked()
{
    AbandonQueueing();
    if (job_->Active() && !AskStop(kStopQuestion))
        return false;
    // Both flags are set before the job is stopped, so that its terminations find them.
    // stoppedByUser_ is set by a failed task as well and bars the after-done action; userStop_ is
    // set only by a stop or exit and silences the plain closing message.
    stoppedByUser_ = true;
    userStop_ = true;
    timer1_.stop();
    job_->Stop(true);
    return true;
}

bool TRunController::CloseRequested()
{
    AbandonQueueing();
    // Asked whenever the job still runs, also after an error: closing the
    // dialog must not leave a render going on unseen.
    if (job_->Active()) {
        if (!AskStop(kCloseQuestion))
            return false;
        stoppedByUser_ = true;
        userStop_ = true;
        timer1_.stop();
        job_->Stop(true);
    }
    return true;
}

bool TRunController::TrayExit()
{
    AbandonQueueing();
    if (job_->Active()) {
        // A run paused before the question stays paused when it goes on.
        const bool wasPaused = view_.PauseCaption == QLatin1String("Resume");
        // Pauses the job directly, not through ShowPaused, so the caption still tells how the run
        // stood before the question.
        job_->Pause();
        if (!AskStop(kCloseQuestion)) {
            if (!wasPaused)
                job_->Resume();
            return false;
        }
    }
    stoppedByUser_ = true;
    userStop_ = true;
    timer1_.stop();
    job_->Stop(true);  // waits for the workers to end
    // The tasks are cleared only after the waiting stop, when no worker uses them any more.
    job_->ClearTasks();
    return true;
}

void TRunController::Timer1Tick()
{
    // Each tick counts as one second, in microseconds, instead of reading a clock.
    elapsed_ += 1000000;
    view_.ElapsedText = TimeText(elapsed_);
    const int p = view_.MainGauge;
    const int m = 100;
    if (p < m) {
        if (p > 0) {
            // Assumes the rest goes at the pace so far: 25 % after 60 s leaves 75 / 25 × 60 = 180
            // s. At 0 % there is no pace to go by, hence the question marks; at 100 % the last
            // text stays.
            remaining_ = RoundHalfEven(double(m - p) / double(p) * double(elapsed_));
            view_.RemainingText = remaining_ < 0 ? QStringLiteral("??:??:??") : TimeText(remaining_);
        } else {
            view_.RemainingText = QStringLiteral("??:??:??");
        }
    }
    emit changed();
}

void TRunController::SetTask(int task, TSourceState state)
{
    // Numbers without a queued source, such as -1 for the whole run, are ignored.
    if (task >= 0 && task < int(taskSource_.size()))
        states_[size_t(taskSource_[size_t(task)])] = state;
}

void TRunController::OnProgress(int task, qint64 position, qint64 total)
{
    // Counts the queued tasks, not the sources, so a source refused during the queuing does not
    // keep the total below 100 %.
    const int n = std::max(1, int(taskSource_.size()));
    // An unknown total counts as 0 %, and a position past the total as 100 %; a negative result is
    // dropped below.
    const int percent = total > 0 ? int(std::min<int64_t>(100, RoundHalfEven(double(position) / double(total) * 100.0))) : 0;
    if (percent < 0)
        return;
    SetTask(task, TSourceState::Rendering);
    view_.ClipText = ShortenPath(QStringLiteral("Current Clip [%1/%2]: ").arg(task + 1).arg(n),
                                 job_->OutputFileOf(task), 63, 63);
    view_.Gauge = percent;
    view_.GaugeText = QStringLiteral("%1 %").arg(percent);
    // Each task holds an equal share whatever its length. The second of 4 tasks (task 1) at 50 %
    // gives 12.5 + 25 = 37.5, rounded to 38, and tray icon 3.
    const int totalPercent = RoundHalfEvenInt(double(percent) / n + 100.0 / n * task);
    view_.MainGauge = totalPercent;
    view_.MainGaugeText = QStringLiteral("%1 %").arg(totalPercent);
    view_.TrayIcon = std::clamp(totalPercent / 10, 0, 10);
    view_.TrayHint = view_.ClipText + QStringLiteral("\nElapsed time:") + view_.ElapsedText +
                     QStringLiteral("\nRemaining time:") + view_.RemainingText + QStringLiteral("\n") +
                     QString::number(totalPercent) + QStringLiteral(" % Processed");
    emit changed();
}

void TRunController::OnTermination(int task, bool finished, const MediaError& error)
{
    // This also holds back terminations that arrive under the error message opened further down;
    // HandlePending at the end takes them up.
    if (boxesOpen_ > 0) {
        pending_.push_back({task, finished, error});
        return;
    }
    if (error.IsError()) {
        emit restoreWindows();
        stoppedByUser_ = true;
        QString text = error.message;
        if (task >= 0 && task < int(taskSource_.size())) {
            const int source = taskSource_[size_t(task)];
            states_[size_t(source)] = TSourceState::Failed;
            ++failures_;
            const QString sourceFile = request_.Sources[size_t(source)].FileName;
            failedFiles_ << sourceFile;
            // The source is named only when the engine's text does not name it already.
            if (!text.contains(sourceFile))
                text = sourceFile + QStringLiteral("\n\n") + text;
            // A file cut short by an error is no result: it goes. (A stop
            // keeps its part, as the stop warning says.)
            const QString output = job_->OutputFileOf(task);
            if (!output.isEmpty() && QFileInfo(output).isFile())
                QFile::remove(output);
        }
        ++boxesOpen_;
        CurrentPrompt().Message(nullptr, text, title_, PromptButtons::Ok, PromptIcon::Warning);
        --boxesOpen_;
    }
    if (task == -1) {
        running_ = false;
        view_.Gauge = 100;
        view_.GaugeText = QStringLiteral("100 %");
        view_.MainGauge = 100;
        view_.MainGaugeText = QStringLiteral("100 %");
        view_.RunShown = true;
        view_.PauseShown = false;
        view_.PauseCaption = QStringLiteral("Pause");
        timer1_.stop();
        view_.TrayIcon = 10;
        view_.TrayHint = QStringLiteral("100 % Processed");
        view_.BackEnabled = false;
        // Sources the run never brought to an end become Stopped; Done and Failed keep their
        // result.
        for (TSourceState& s : states_)
            if (s == TSourceState::Queued || s == TSourceState::Rendering)
                s = TSourceState::Stopped;
        emit changed();
        emit restoreWindows();
        emit runEnded();
        // failures_ includes sources refused during the queuing, so the after-done action runs
        // only when each source was rendered and nobody stopped the run.
        if (!stoppedByUser_ && finished && failures_ == 0) {
            const int action = afterDone_ ? afterDone_() : AfterDoneNone;
            if (PerformAfterDone(action, lastOutputFile_, request_.DestinationFolder, platform_))
                emit exitProgram();
        }
        job_->ClearTasks();
    } else if (finished) {
        view_.Gauge = 100;
        view_.GaugeText = QStringLiteral("100 %");
        // Only a finished task sets this, so the after-done action is never given a failed or
        // stopped output.
        lastOutputFile_ = job_->OutputFileOf(task);
        SetTask(task, TSourceState::Done);
        emit changed();
        QString problem;
        if (!PlayCompletionSound(request_.SoundOn, request_.SoundFile, platform_, &problem) && !problem.isEmpty()
            && !soundTold_) {
            soundTold_ = true; // once a run, not once a file
            emit soundFailed(problem);
        }
    } else if (error.Ok()) {
        SetTask(task, TSourceState::Stopped);
        emit changed();
    }
    HandlePending();
}

void TRunController::Timer2Fired()
{
    emit restoreWindows();
    job_->Stop(true);
    job_->ClearTasks();
    // The message is built from this object's own counts and names, so clearing the job's tasks
    // beforehand loses nothing.
    const QString text = FinishedMessage();
    if (!text.isEmpty())
        ShowTips(nullptr, text);
}

QString TRunController::FinishedMessage() const
{
    const QString done = QStringLiteral("Watermarking process has finished!");
    // Failures come first and are listed even after a stop by the user. Otherwise an empty text
    // means that nothing is shown: after a stop, or when an after-done action is chosen.
    if (failures_ > 0) {
        return done + QStringLiteral("\n\n%1 of %2 videos could not be rendered:\n").arg(failures_).arg(sourceCount_) +
               failedFiles_.join(QLatin1Char('\n'));
    }
    if (userStop_)
        return QString();
    const int action = afterDone_ ? afterDone_() : AfterDoneNone;
    return action == AfterDoneNone ? done : QString();
}
