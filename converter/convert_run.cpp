#include "converter/convert_run.h"

#include "effects/effect_context.h"
#include "effects/effect_pass.h"
#include "services/after_done.h"
#include "services/log.h"
#include "services/path_text.h"
#include "services/platform.h"
#include "services/rounding.h"
#include "services/time_text.h"
#include "services/ui/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPersistentModelIndex>
#include <QTemporaryFile>
#include <algorithm>
#include <map>
#include <mutex>

// What the hook reads: the tag of every task and a copy of the effect block
// of every entry with effects. Made before the job starts and only read (the
// blocks written) by the hook's one worker thread afterwards.
struct TConvertRun::HookState {
    std::vector<int> taskTags;
    std::map<int, TEffectBlock> blocks;
};

QString TConvertRun::NoOutputMessage()
{
    return QStringLiteral("Can not creating output file. \rPlease check disk space or operating authority, "
                          "and select a new output folder.");
}

QString TConvertRun::RefusedSettingsMessage(const QString& name, const QString& reason)
{
    return QStringLiteral("Current file can not be conversion! Please modify its profile settings.\r%1: %2")
        .arg(name, reason);
}

QString TConvertRun::TaskErrorMessage()
{
    return QStringLiteral("Current file can not be conversion! Please modify its profile settings.\rTip: If your "
                          "video does not contain sound, so the video can not be conversion.");
}

QString TConvertRun::StopQuestion()
{
    return QStringLiteral("Are you sure to stop converting?\rUnfinished-conversion file in some formats cannot be "
                          "played properly.");
}

QString TConvertRun::MergeErrorMessage()
{
    return QStringLiteral("          Merge Error!          ");
}

QString TConvertRun::MixedPiecesMessage(const QString& group)
{
    return QStringLiteral("\"%1\" can not be merged: some of its files have sound (or a picture) and others "
                          "have none. Merge files of one kind; it is left out.")
        .arg(group);
}

QString TConvertRun::NothingToConvertMessage()
{
    return QStringLiteral("There is nothing to convert. Check the files to convert and give them a profile; a file "
                          "marked \"Done\" is converted again once one of its settings changes.");
}

QString TConvertRun::MissingFilesMessage()
{
    return QStringLiteral("Can not find required files, please reinstall!");
}

TConvertRun::TConvertRun(QuorvaneDocument& doc, Platform& platform, QObject* parent)
    : QObject(parent), doc_(doc), platform_(platform), job_(std::make_unique<EncoderJob>())
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &TConvertRun::TimerTick);
    joinTimer_.setInterval(500);
    joinTimer_.setSingleShot(true);
    connect(&joinTimer_, &QTimer::timeout, this, &TConvertRun::StartJoinPhase);
    connect(job_.get(), &EncoderJob::progress, this, &TConvertRun::OnProgress);
    connect(job_.get(), &EncoderJob::termination, this, [this](int task, bool finished, const MediaError& error) {
        OnTermination(task, finished, error.IsError(), error.message);
    });
    connect(job_.get(), &EncoderJob::taskAdded, this, &TConvertRun::OnTaskAdded);
    connect(job_.get(), &EncoderJob::outputFileSet, this, &TConvertRun::OnOutputFileSet);
    connect(job_.get(), &EncoderJob::inputAdded, this, &TConvertRun::OnInputAdded);
    connect(job_.get(), &EncoderJob::preview, this, [this](const QImage& picture) {
        if (running_)
            emit previewFrame(picture);
    });
}

TConvertRun::~TConvertRun()
{
    // The events go nowhere from here on; the job stops and waits.
    running_ = false;
    job_->disconnect(this);
    job_->Stop(true);
}

// ---- setting up ----

bool TConvertRun::Run(const TRunSettings& settings)
{
    if (settingUp_ || job_->ClearTasks().IsError())
        return false;
    settings_ = settings;
    taskItems_.clear();
    mergePieces_.clear();
    mergeIds_.clear();
    pieceGroup_.clear();
    groupFailed_.clear();
    joinPhase_ = false;
    lastOutput_.clear();
    hook_ = std::make_shared<HookState>();

    warnings_ = 0;
    soundTold_ = false;
    // The default folder beside the program is ours to make: a first-time
    // user's first conversion goes there. A folder the user chose is never
    // made behind their back; a missing one is reported below.
    const QString defaultFolder = QDir::cleanPath(IncludeTrailingSlash(settings_.Build.ProgramFolder) +
                                                  QStringLiteral("Output"));
    if (QDir::cleanPath(QDir::fromNativeSeparators(settings_.Build.OutputFolder)) == defaultFolder)
        QDir().mkpath(defaultFolder);

    // The entries are set up one after another; each source is probed and
    // each output checked off the interface thread (the engine answers with
    // taskAdded / outputFileSet), so the window never waits on a file system
    // or an encoder. The main window takes no edits until setUpEnded.
    QueueModel& queue = doc_.Queue;
    setUpEntries_.clear();
    for (int row = 0; row < queue.EntryCount(); ++row) {
        const QModelIndex entry = queue.EntryIndex(row);
        const TTree& e = queue.Row(entry);
        if (!queue.IsChecked(entry) || e.ProfileName == QLatin1String("---") || e.State == QLatin1String("Done"))
            continue;
        setUpEntries_.emplace_back(entry);
    }
    setUpAt_ = 0;
    unreadable_.clear();
    settingUp_ = true;
    NextEntry();
    return true;
}

void TConvertRun::NextEntry()
{
    QueueModel& queue = doc_.Queue;
    while (settingUp_ && setUpAt_ < setUpEntries_.size()) {
        const QPersistentModelIndex entry = setUpEntries_[setUpAt_++];
        if (!entry.isValid())
            continue;
        doc_.CurrentItem = entry;
        const TTree& e = queue.Row(entry);
        if (e.MergeEntry) {
            if (BeginMerge(entry))
                return;  // its pieces are on their way
            continue;
        }
        const std::optional<OutputOptions> out = BuildOutputOptions(e, settings_.Build);
        if (!out)
            continue;  // nothing to do for it
        setUpEntry_ = entry;
        setUpPiece_ = QPersistentModelIndex();
        setUpOut_ = *out;
        ticket_ = job_->AddTaskAsync(e.SourcePath, BuildInputOptions(e, settings_.Build));
        return;
    }
    if (settingUp_)
        FinishSetUp();
}

// A merge entry: one task per piece, into "Merge/" beside the program. True
// when a piece is being set up (the rest follows from its answers).
bool TConvertRun::BeginMerge(const QModelIndex& entry)
{
    QueueModel& queue = doc_.Queue;
    const TTree& e = queue.Row(entry);
    mergeIds_ << QString::number(e.ItemId);
    groupFailed_.push_back(false);
    // The join copies the pieces' streams one after another, so every piece
    // must bring the same ones: a group mixing files with and without sound
    // (or a picture, when the profile writes one) is refused now, not after
    // all its pieces were converted for a join that cannot work.
    int withSound = 0;
    int withPicture = 0;
    setUpPieces_.clear();
    for (int i = 0; i < queue.rowCount(entry); ++i) {
        const QModelIndex child = queue.index(i, 0, entry);
        if (!queue.IsPieceRow(child))
            continue;
        const TTree& piece = queue.Row(child);
        setUpPieces_.emplace_back(child);
        withSound += piece.HasAudio ? 1 : 0;
        withPicture += piece.HasVideo ? 1 : 0;
    }
    const int count = int(setUpPieces_.size());
    const bool writesPicture = e.OutWidth + e.OutHeight > 0;
    if ((withSound > 0 && withSound < count) || (writesPicture && withPicture > 0 && withPicture < count)) {
        groupFailed_.back() = true;
        mergePieces_ << QStringLiteral(" ");
        Warn(MixedPiecesMessage(e.DisplayName));
        return false;
    }
    QDir().mkpath(IncludeTrailingSlash(settings_.Build.ProgramFolder) + QStringLiteral("Merge"));
    setUpEntry_ = entry;
    pieceAt_ = 0;
    piecesAdded_ = 0;
    NextPiece();
    return true;
}

void TConvertRun::NextPiece()
{
    while (pieceAt_ < setUpPieces_.size()) {
        const QPersistentModelIndex piece = setUpPieces_[pieceAt_++];
        if (!piece.isValid())
            continue;
        setUpPiece_ = piece;
        const TTree& p = doc_.Queue.Row(piece);
        ticket_ = job_->AddTaskAsync(p.SourcePath, BuildInputOptions(p, settings_.Build));
        return;
    }
    EndMerge();
}

// A join of fewer than two pieces would only copy one file: refused, and its
// piece is not converted for nothing.
void TConvertRun::EndMerge()
{
    const int group = int(mergeIds_.size()) - 1;
    int pieces = piecesAdded_;
    if (pieces < 2) {
        for (; pieces > 0; --pieces) {
            job_->RemoveTask(job_->TaskCount() - 1);
            taskItems_.removeLast();
            mergePieces_.removeLast();
            pieceGroup_.pop_back();
            hook_->taskTags.pop_back();
        }
        groupFailed_[size_t(group)] = true;
        const QString name = setUpEntry_.isValid() ? doc_.Queue.Row(setUpEntry_).DisplayName : QString();
        Warn(QStringLiteral("\"%1\" needs at least two files that can be read to be merged; it is left out.")
                 .arg(name));
    }
    mergePieces_ << QStringLiteral(" ");
    NextEntry();
}

// True when the answer belongs to the set-up under way (else it was for a
// set-up given up, and its task goes again).
bool TConvertRun::SetUpAnswer(quint64 ticket, int task)
{
    if (settingUp_ && ticket == ticket_)
        return true;
    if (task >= 0 && !job_->Active())
        job_->RemoveTask(task);
    return false;
}

void TConvertRun::OnTaskAdded(quint64 ticket, int task, const MediaError& error)
{
    if (joinPhase_ && !settingUp_) {
        if (!JoinAnswer(ticket, task))
            return;
        if (task < 0) {
            LogMessage(error.Text());
            joinable_ = false;
        } else {
            joinTask_ = task;
        }
        NextJoinLine();
        return;
    }
    if (!SetUpAnswer(ticket, task))
        return;
    if (!setUpEntry_.isValid()) {
        if (task >= 0)
            job_->RemoveTask(task);
        AbandonSetUp();
        return;
    }
    if (!setUpPiece_.isValid()) {  // a file entry
        if (task < 0) {
            // Gone or damaged since it was queued: the others still convert.
            LogMessage(error.Text());
            unreadable_ << doc_.Queue.Row(setUpEntry_).SourcePath;
            NextEntry();
            return;
        }
        ticket_ = job_->SetOutputFileAsync(task, setUpOut_.fileName, setUpOut_);
        return;
    }
    if (task < 0) {
        NextPiece();  // a piece that cannot be read is passed over
        return;
    }
    TTree& e = doc_.Queue.Row(setUpEntry_);
    const TTree& piece = doc_.Queue.Row(setUpPiece_);
    e.SourceWidth = piece.SourceWidth;
    e.SourceHeight = piece.SourceHeight;
    TTree settings = e;
    // The pieces are copied into one file, so they must agree on what the
    // profile leaves to the source.
    if (settings.FrameRate <= 0 && settings.OutWidth + settings.OutHeight > 0)
        settings.FrameRate = 25;
    if (settings.SampleRate <= 0)
        settings.SampleRate = 44100;
    if (settings.Channels <= 0)
        settings.Channels = 2;
    const std::optional<OutputOptions> out = BuildOutputOptions(settings, settings_.Build);
    if (!out) {
        job_->RemoveTask(task);
        WarnOutputFailed(e.DisplayName, MediaError{});
        AbandonSetUp();
        return;
    }
    setUpOut_ = *out;
    ticket_ = job_->SetOutputFileAsync(task, setUpOut_.fileName, setUpOut_);
}

void TConvertRun::OnOutputFileSet(quint64 ticket, int task, const MediaError& error)
{
    if (joinPhase_ && !settingUp_) {
        if (!JoinAnswer(ticket, task))
            return;
        if (error.IsError()) {
            LogMessage(error.Text());
            JoinFailed();
            return;
        }
        joinIds_ << mergeIds_.value(int(joinGroup_));
        NextJoinGroup();
        NextJoinLine();
        return;
    }
    if (!SetUpAnswer(ticket, task))
        return;
    if (error.IsError() || !setUpEntry_.isValid()) {
        job_->RemoveTask(task);
        if (setUpEntry_.isValid())
            WarnOutputFailed(doc_.Queue.Row(setUpEntry_).DisplayName, error);
        AbandonSetUp();
        return;
    }
    const TTree& e = doc_.Queue.Row(setUpEntry_);
    taskItems_ << QString::number(e.ItemId);
    hook_->taskTags.push_back(e.ItemId);
    if (e.EffectOn)
        hook_->blocks[e.ItemId] = e;
    if (!setUpPiece_.isValid()) {
        pieceGroup_.push_back(-1);
        NextEntry();
        return;
    }
    mergePieces_ << setUpOut_.fileName;
    pieceGroup_.push_back(int(mergeIds_.size()) - 1);
    ++piecesAdded_;
    NextPiece();
}

// A run that ends before it starts leaves none of the empty output files its
// set-up created.
void TConvertRun::AbandonSetUp()
{
    job_->ClearTasks();
    EndSetUp(false);
}

void TConvertRun::EndSetUp(bool showDialog)
{
    settingUp_ = false;
    ticket_ = 0;
    setUpEntries_.clear();
    setUpPieces_.clear();
    emit setUpEnded(showDialog);
}

void TConvertRun::FinishSetUp()
{
    if (!unreadable_.isEmpty())
        Warn(QStringLiteral("These files can not be opened and are left out:\r") + unreadable_.join('\r'));

    view_ = TConvertView();
    emit changed();

    if (const MediaError e = EffectContext().OpenOverlayClip(settings_.OverlayClip); e.IsError()) {
        LogMessage(e.Text());
        Warn(MissingFilesMessage());
        AbandonSetUp();
        return;
    }
    if (job_->TaskCount() == 0) {
        // Without a word the button would seem broken.
        if (warnings_ == 0)
            CurrentPrompt().Message(messageParent_, NothingToConvertMessage(), QStringLiteral("Tips"),
                                    PromptButtons::Ok, PromptIcon::Information);
        EndSetUp(false);
        return;
    }
    InstallHook();
    job_->SetThreadPriority(settings_.ThreadMode);
    EndSetUp(true);
}

void TConvertRun::InstallHook()
{
    std::shared_ptr<HookState> state = hook_;
    job_->SetFrameHook([state](int task, QImage& frame, int, int64_t) {
        if (task < 0 || task >= int(state->taskTags.size()))
            return;
        const auto found = state->blocks.find(state->taskTags[size_t(task)]);
        if (found != state->blocks.end() && found->second.EffectOn)
            ApplyEffects(frame, found->second, EffectContext(), EffectWait::Wait);
    });
}

// ---- the dialog ----

void TConvertRun::Activate()
{
    view_.ClipText = ShortenPath(QStringLiteral("Current Clip [1/%1]: ").arg(job_->TaskCount()), OutputOf(0), 63, 63);
    elapsed_ = 0;
    remaining_ = 0;
    cycle_ = 0;
    view_.ElapsedText = QStringLiteral("00:00:00");
    view_.RemainingText = QStringLiteral("00:00:00");
    view_.CancelEnabled = true;
    emit previewCleared();
    emit changed();
    FirstButtonClicked();
}

void TConvertRun::ShowRunning(bool on)
{
    view_.FirstButton = on ? QStringLiteral("Pause") : QStringLiteral("Resume");
    view_.TrayPauseEnabled = true;
    view_.TrayPauseCaption = view_.FirstButton;
    if (on)
        timer_.start();
    else
        timer_.stop();
}

void TConvertRun::FirstButtonClicked()
{
    const QString caption = view_.FirstButton;
    if (caption == QLatin1String("Start")) {
        running_ = true;
        started_ = true;
        if (job_->Start().IsError()) {
            running_ = false;
            return;
        }
        view_.BackgroundEnabled = true;
        ShowRunning(true);
    } else if (caption == QLatin1String("Pause")) {
        job_->Pause();
        ShowRunning(false);
    } else if (caption == QLatin1String("Resume")) {
        job_->Resume();
        ShowRunning(true);
    } else if (caption == QLatin1String("Finish")) {
        timer_.stop();
        emit closeDialog();
        return;
    }
    emit changed();
}

void TConvertRun::TrayPauseClicked()
{
    if (view_.FirstButton == QLatin1String("Pause") || view_.FirstButton == QLatin1String("Resume"))
        FirstButtonClicked();
}

bool TConvertRun::CloseRequested()
{
    if (inTray_ || view_.FirstButton == QLatin1String("Finish") || view_.FirstButton == QLatin1String("Start") ||
        !job_->Active()) {
        timer_.stop();
        return true;
    }
    boxOpen_ = true;
    const PromptAnswer answer = CurrentPrompt().Message(messageParent_, StopQuestion(), QStringLiteral("Warning"),
                                                        PromptButtons::OkCancel, PromptIcon::Warning);
    boxOpen_ = false;
    if (answer != PromptAnswer::Ok) {
        // What ended while the box was open is handled now.
        std::vector<Pending> pending;
        pending.swap(pending_);
        for (const Pending& p : pending)
            HandleTermination(p.task, p.finished, p.error, p.message);
        return false;
    }
    pending_.clear();
    joinPhase_ = true;  // no join after a stop
    job_->Stop(true);
    timer_.stop();
    return true;
}

bool TConvertRun::TrayExit()
{
    if (!job_->Active())
        return true;
    const bool wasRunning = view_.FirstButton == QLatin1String("Pause");
    if (wasRunning)
        job_->Pause();
    boxOpen_ = true;
    const PromptAnswer answer = CurrentPrompt().Message(messageParent_, StopQuestion(), QStringLiteral("Warning"),
                                                        PromptButtons::OkCancel, PromptIcon::Warning);
    boxOpen_ = false;
    if (answer != PromptAnswer::Ok) {
        if (wasRunning)
            job_->Resume();
        std::vector<Pending> pending;
        pending.swap(pending_);
        for (const Pending& p : pending)
            HandleTermination(p.task, p.finished, p.error, p.message);
        return false;
    }
    pending_.clear();
    joinPhase_ = true;
    job_->Stop(false);
    timer_.stop();
    return true;
}

void TConvertRun::DialogClosed()
{
    running_ = false;
    joinSettingUp_ = false;
    timer_.stop();
    joinTimer_.stop();
    // The job may still be winding down after a stop without waiting.
    job_->Stop(true);
    for (const QString& piece : mergePieces_) {
        if (piece != QLatin1String(" "))
            QFile::remove(piece);
    }
    mergePieces_.clear();
    mergeIds_.clear();
    joinPhase_ = false;
    view_.ShowPreviewEnabled = true;
    QueueModel& queue = doc_.Queue;
    for (int row = 0; row < queue.EntryCount(); ++row) {
        const QModelIndex entry = queue.EntryIndex(row);
        TTree& e = queue.Row(entry);
        if (e.State == QLatin1String("Converting") || e.State == QLatin1String("Waiting")) {
            e.State = QStringLiteral("Ready");
            queue.EntryChanged(entry);
        }
    }
    emit changed();
}

void TConvertRun::SetPreview(bool on)
{
    job_->SetPreview(on);
    if (!on)
        emit previewCleared();
}

void TConvertRun::TimerTick()
{
    elapsed_ += 1000000;
    view_.ElapsedText = TimeText(elapsed_);
    const int total = view_.Total;
    if (total > 0 && total < 100) {
        remaining_ = RoundHalfEven(double(100 - total) / total * double(elapsed_ / 1000000)) * 1000000;
        view_.RemainingText = remaining_ < 0 ? QStringLiteral("??:??:??") : TimeText(remaining_);
    }
    // Until the first progress report the bars say the run is alive.
    if (view_.CurrentText.isEmpty() || view_.CurrentText.contains(QLatin1Char('C'))) {
        static const char* const dots[] = {".", "..", "...", ""};
        const QString text = QStringLiteral("Converting") + QLatin1String(dots[cycle_ % 4]);
        view_.CurrentText = text;
        view_.TotalText = text;
        view_.Current = view_.Current % 99 + 1;
        ++cycle_;
    }
    emit changed();
}

// ---- events of the job ----

QString TConvertRun::OutputOf(int task) const
{
    return task >= 0 && task < job_->TaskCount() ? job_->OutputOptionsOf(task).fileName : QString();
}

void TConvertRun::SetEntryState(const QString& itemId, const QString& state)
{
    const QModelIndex entry = doc_.Queue.FindEntry(itemId.toInt());
    if (!entry.isValid())
        return;
    doc_.Queue.Row(entry).State = state;
    doc_.Queue.EntryChanged(entry);
}

void TConvertRun::OnProgress(int task, qint64 position, qint64 total)
{
    if (!running_)
        return;
    const int n = std::max(1, job_->TaskCount());
    view_.ClipText = ShortenPath(QStringLiteral("Current Clip [%1/%2]: ").arg(task + 1).arg(n), OutputOf(task), 63, 63);
    if (task < taskItems_.size())
        SetEntryState(taskItems_[task], QStringLiteral("Converting"));
    const int p = total > 0 ? int(RoundHalfEven(double(position) / double(total) * 100.0)) : 0;
    view_.Current = p;
    view_.CurrentText = QStringLiteral("%1 %").arg(p);
    view_.Total = int(RoundHalfEven(double(p) / n + 100.0 / n * task));
    view_.TotalText = QStringLiteral("%1 %").arg(view_.Total);
    view_.TrayImage = std::clamp(view_.Total / 10, 0, 10);
    view_.TrayHint = view_.ClipText + QStringLiteral("\rElapsed time:") + view_.ElapsedText +
                     QStringLiteral("\rRemaining time:") + view_.RemainingText + QStringLiteral("\r") +
                     view_.TotalText + QStringLiteral(" Processed");
    emit changed();
}

void TConvertRun::OnTermination(int task, bool finished, bool error, const QString& message)
{
    if (!running_)
        return;
    if (boxOpen_) {
        pending_.push_back({task, finished, error, message});
        return;
    }
    HandleTermination(task, finished, error, message);
}

void TConvertRun::HandleTermination(int task, bool finished, bool error, const QString& message)
{
    if (!running_)
        return;
    if (task >= 0) {
        TaskEnded(task, finished, error);
        return;
    }
    Q_UNUSED(message);
    if (joinPhase_ || mergePieces_.isEmpty())
        FinishRun(true);
    else
        joinTimer_.start();
}

void TConvertRun::TaskEnded(int task, bool finished, bool error)
{
    const QString output = OutputOf(task);
    if (error) {
        // The partial output of a failed task goes; a failed piece takes its
        // whole merge entry out of the join.
        QFile::remove(output);
        DropFailedGroup(task);
        boxOpen_ = true;
        Warn(TaskErrorMessage());
        boxOpen_ = false;
        std::vector<Pending> pending;
        pending.swap(pending_);
        for (const Pending& p : pending)
            HandleTermination(p.task, p.finished, p.error, p.message);
        return;
    }
    if (!finished)
        return;  // stopped by the user
    view_.Current = 100;
    view_.CurrentText = QStringLiteral("100 %");
    emit previewCleared();
    lastOutput_ = output;
    if (task < taskItems_.size()) {
        const bool piece = !joinPhase_ && task < int(pieceGroup_.size()) && pieceGroup_[size_t(task)] >= 0;
        SetEntryState(taskItems_[task], piece ? QStringLiteral("Waiting") : QStringLiteral("Done"));
    }
    QString problem;
    if (!PlayCompletionSound(settings_.SoundOn, settings_.SoundFile, platform_, &problem) && !problem.isEmpty()
        && !soundTold_) {
        soundTold_ = true; // once a run, not once a file
        emit soundFailed(problem);
    }
    emit changed();
}

void TConvertRun::DropFailedGroup(int task)
{
    if (joinPhase_ || task >= int(pieceGroup_.size()) || pieceGroup_[size_t(task)] < 0)
        return;
    groupFailed_[size_t(pieceGroup_[size_t(task)])] = true;
}

void TConvertRun::Warn(const QString& text)
{
    ++warnings_;
    CurrentPrompt().Message(messageParent_, text, QStringLiteral("Quorvane"), PromptButtons::Ok, PromptIcon::Warning);
}

void TConvertRun::WarnOutputFailed(const QString& name, const MediaError& error)
{
    // The engine makes the output file only once the encoders, filters and
    // container have taken the settings, so a folder that takes a file
    // means the settings were refused: "check disk space" would mislead.
    const QFileInfo file(error.path);
    QTemporaryFile probe(file.absolutePath() + QStringLiteral("/.quorvane-XXXXXX"));
    if (error.IsError() && !error.path.isEmpty() && !file.exists() && probe.open()) {
        LogMessage(QStringLiteral("Output refused: ") + error.Text());
        Warn(RefusedSettingsMessage(name, error.message));
        return;
    }
    Warn(NoOutputMessage());
}

void TConvertRun::FinishRun(bool afterDone)
{
    view_.Current = 100;
    view_.CurrentText = QStringLiteral("100 %");
    view_.Total = 100;
    view_.TotalText = QStringLiteral("100 %");
    view_.FirstButton = QStringLiteral("Finish");
    view_.CancelEnabled = false;
    view_.RemainingText = QStringLiteral("00:00:00");
    view_.TrayImage = 10;
    view_.TrayHint = QStringLiteral("100 % Processed");
    view_.TrayPauseEnabled = false;
    view_.BackgroundEnabled = false;
    timer_.stop();
    running_ = false;
    emit previewCleared();
    emit changed();
    if (!afterDone)
        return;
    const int action = settings_.AfterDone;
    const bool exit = PerformAfterDone(action, lastOutput_, settings_.Build.OutputFolder, platform_);
    if (exit) {
        FirstButtonClicked();  // "Finish"
        emit exitProgram();
    }
}

// ---- the join phase ----

// One task per merge entry whose pieces all converted: the pieces in order as
// its inputs, copied into the entry's output in the output folder.
void TConvertRun::StartJoinPhase()
{
    if (!running_ || job_->ClearTasks().IsError())
        return;
    joinTimer_.stop();
    joinSettings_ = settings_.Build;
    joinSettings_.JoinInputs = true;
    joinSettings_.JoinPhase = true;
    joinPhase_ = true;
    // As the first set-up: each piece is probed and each output checked off
    // the interface thread, one after another.
    joinSettingUp_ = true;
    joinIds_.clear();
    joinLine_ = 0;
    joinGroup_ = 0;
    joinTask_ = -1;
    joinable_ = true;
    NextJoinLine();
}

void TConvertRun::NextJoinLine()
{
    while (running_ && joinSettingUp_ && joinLine_ < size_t(mergePieces_.size())) {
        const QString line = mergePieces_[int(joinLine_++)];
        const bool failed = joinGroup_ < groupFailed_.size() && groupFailed_[joinGroup_];
        if (line != QLatin1String(" ")) {
            if (failed || !joinable_)
                continue;
            TTree t;
            t.ItemId = doc_.NextItemId++;
            t.SourcePath = t.InputPath = line;
            const InputOptions in = BuildInputOptions(t, joinSettings_);
            ticket_ = joinTask_ < 0 ? job_->AddTaskAsync(line, in) : job_->AddInputFileAsync(joinTask_, line, in);
            return;
        }
        const QModelIndex entry = doc_.Queue.FindEntry(mergeIds_.value(int(joinGroup_)).toInt());
        if (!failed && joinable_ && joinTask_ >= 0 && entry.isValid()) {
            const TTree& e = doc_.Queue.Row(entry);
            TTree t;
            t.SourcePath = e.SourcePath;
            t.InputPath = e.InputPath;
            t.DisplayName = e.DisplayName;
            t.ItemId = e.ItemId;
            t.ProfileName = e.ProfileName;
            t.FileExt = e.FileExt;
            t.OutWidth = e.OutWidth;
            t.OutHeight = e.OutHeight;
            t.VideoBitrate = e.VideoBitrate;
            t.FrameRate = e.FrameRate;
            t.SampleRate = e.SampleRate;
            t.AudioBitrate = e.AudioBitrate;
            t.Channels = e.Channels;
            t.Interpolation = e.Interpolation;
            t.Zoom = e.Zoom;
            t.ResizeStyle = e.ResizeStyle;
            t.Norm = e.Norm;
            t.Volume = e.Volume;
            t.FormatTag = e.FormatTag;
            t.Formate = e.Formate;
            t.State = QStringLiteral("Ready");
            t.AspectRatio = QStringLiteral("1");
            t.VideoEncoder = QStringLiteral("copy");
            t.AudioEncoder = QStringLiteral("copy");
            const std::optional<OutputOptions> out = BuildOutputOptions(t, joinSettings_);
            if (!out) {
                JoinFailed();
                return;
            }
            ticket_ = job_->SetOutputFileAsync(joinTask_, out->fileName, *out);
            return;
        }
        if (joinTask_ >= 0)
            job_->RemoveTask(joinTask_);
        NextJoinGroup();
    }
    if (running_ && joinSettingUp_)
        StartJoined();
}

void TConvertRun::NextJoinGroup()
{
    ++joinGroup_;
    joinTask_ = -1;
    joinable_ = true;
}

// A join's output could not be set up: the run ends with the merge error.
void TConvertRun::JoinFailed()
{
    joinSettingUp_ = false;
    ticket_ = 0;
    Warn(MergeErrorMessage());
    FinishRun(false);
    mergeIds_.clear();
    emit closeDialog();
}

// One task per merge entry whose pieces all converted: the pieces in order as
// its inputs, copied into the entry's output in the output folder.
void TConvertRun::StartJoined()
{
    joinSettingUp_ = false;
    ticket_ = 0;
    taskItems_ = joinIds_;
    pieceGroup_.assign(size_t(job_->TaskCount()), -1);
    mergeIds_.clear();
    job_->SetPreview(false);
    view_.ShowPreviewEnabled = false;
    emit changed();
    if (job_->TaskCount() == 0 || job_->Start().IsError())
        FinishRun(true);
}

// True when the answer belongs to the join's set-up under way (else it was
// for a set-up given up, and its task goes again).
bool TConvertRun::JoinAnswer(quint64 ticket, int task)
{
    if (joinSettingUp_ && running_ && ticket == ticket_)
        return true;
    if (task >= 0 && !job_->Active() && !settingUp_)
        job_->RemoveTask(task);
    return false;
}

void TConvertRun::OnInputAdded(quint64 ticket, int task, const MediaError& error)
{
    if (!JoinAnswer(ticket, -1))
        return;
    if (error.IsError() || task < 0) {
        LogMessage(error.Text());
        joinable_ = false;
    }
    NextJoinLine();
}
