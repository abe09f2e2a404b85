#pragma once
// TConvertRun: quorvane's conversion run without widgets. It owns the
// EncoderJob, turns every checked entry of the queue into tasks (merge
// entries into one task per piece and, once those are done, one join task),
// follows progress and termination, keeps each entry's state ("Converting",
// "Waiting", "Done", back to "Ready"), the gauges, clip, elapsed and
// remaining texts, the tray's picture and hint, pause, resume and stop with
// their question (through the prompt seam), the task-error warning, the
// deletion of merge pieces, the completion sound and the after-done action.
// The conversion dialog (TForm_Convert) and the tray icon are two views on
// it: they show view() and call the handlers below.
//
// The per-frame hook finds the entry of its task by the task's tag (the
// entry's ItemId) and runs the entry's effects on the frame. It works on a
// copy of each entry's effect block made when the run is set up, so the
// worker thread never reads the queue.
//
// Owner: the main window; the document and the platform outlive it.
// Threads: interface thread only, except the hook, which runs on the job's
// worker thread.
#include "converter/option_builder.h"
#include "converter/quorvane_document.h"
#include "media/encoder_job.h"

#include <QImage>
#include <QObject>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

class Platform;
class QWidget;

// What the dialog and the tray show; changed() tells when it moved.
struct TConvertView {
    int Current = 0;  // "Current Progress:" 0 … 100
    QString CurrentText;
    int Total = 0;    // "Total Progress:"
    QString TotalText;
    QString ClipText = QStringLiteral("Current Clip [1/1]:");
    QString ElapsedText = QStringLiteral("00:00:00");
    QString RemainingText = QStringLiteral("00:00:00");
    QString FirstButton = QStringLiteral("Start");  // "Start", "Pause", "Resume", "Finish"
    bool CancelEnabled = true;
    bool BackgroundEnabled = false;
    bool ShowPreviewEnabled = true;
    bool TrayPauseEnabled = false;
    QString TrayPauseCaption = QStringLiteral("Pause");
    int TrayImage = 0;  // 0 … 10
    QString TrayHint = QStringLiteral("Converting...");
};

// The preferences and places a run reads (TPreferencesPresenter::RunSettings
// fills it; the output folder is the main window's).
struct TRunSettings {
    TBuildSettings Build;  // clip mode, output folder, program folder
    int ThreadMode = 3;    // "ThreadMode": 0 "Idle" … 5 "Highest"
    bool SoundOn = true;   // "Sound"
    QString SoundFile;     // "SoundFile"
    int AfterDone = 0;     // the "After Done" choice, 0 … 5
    QString OverlayClip;   // "data/oldfilm.dat" beside the program
};

class TConvertRun : public QObject {
    Q_OBJECT
public:
    static QString NoOutputMessage();
    // The encoder, a filter or the container refused the settings of entry
    // name (the output folder itself takes files): what failed, and the hint
    // to change the settings rather than the folder.
    static QString RefusedSettingsMessage(const QString& name, const QString& reason);
    static QString TaskErrorMessage();
    static QString StopQuestion();
    static QString MergeErrorMessage();
    static QString MissingFilesMessage();
    // The run button pressed with no checked entry left to convert.
    static QString NothingToConvertMessage();
    // A merge group whose files do not all carry the same streams.
    static QString MixedPiecesMessage(const QString& group);

    TConvertRun(QuorvaneDocument& doc, Platform& platform, QObject* parent = nullptr);
    ~TConvertRun() override;

    // Parent of the boxes the run shows (the dialog or the main window).
    void SetMessageParent(QWidget* parent) { messageParent_ = parent; }
    // The main window is hidden in the tray ("Background").
    void SetInTray(bool inTray) { inTray_ = inTray; }
    bool InTray() const { return inTray_; }

    // Begins setting up the tasks of the checked entries; false (and
    // nothing begins) while a run or a set-up is under way. The sources are
    // probed and the outputs checked off the interface thread, one after
    // another; setUpEnded tells when it is over and whether the dialog is to
    // be shown (at least one task) or not (a message was shown, or there is
    // nothing to convert). The queue must not change meanwhile: the main
    // window takes no edits until then.
    bool Run(const TRunSettings& settings);
    bool SettingUp() const { return settingUp_; }

    // The dialog's activation: labels reset, then the first button pressed.
    void Activate();
    // The first button by its caption: "Start", "Pause", "Resume", "Finish".
    // "Finish" emits closeDialog().
    void FirstButtonClicked();
    // The tray's "Pause" / "Resume".
    void TrayPauseClicked();
    // The dialog wants to close ("Cancel", its close box): true when it may.
    // While tasks run the user is asked; "OK" stops the run.
    bool CloseRequested();
    // The tray's "Exit": true when the main window is to close (no run, or
    // the user stopped it).
    bool TrayExit();
    // The dialog has closed: pieces deleted, entries back to "Ready".
    void DialogClosed();
    // The dialog's one-second timer.
    void TimerTick();
    // "Show Preview".
    void SetPreview(bool on);

    const TConvertView& view() const { return view_; }
    EncoderJob& Job() { return *job_; }
    QTimer& Timer() { return timer_; }
    bool Running() const { return running_; }
    bool JoinPhase() const { return joinPhase_; }
    const QStringList& TaskItems() const { return taskItems_; }
    const QStringList& MergePieces() const { return mergePieces_; }
    QString LastOutput() const { return lastOutput_; }
    int64_t Elapsed() const { return elapsed_; }

signals:
    void changed();
    // A picture of the frame being converted (the dialog fits it).
    void previewFrame(const QImage& picture);
    // The preview area goes black.
    void previewCleared();
    // The dialog is to close (Finish, stop, merge error, after-done exit).
    void closeDialog();
    // After-done "Exit": the main window closes a second later.
    void exitProgram();
    // The main window comes back from the tray and the dialog to the front.
    void restoreWindows();
    // The set-up Run began is over: showDialog when tasks are queued.
    void setUpEnded(bool showDialog);
    // The completion sound did not play (the sentence says why); once a run.
    // The run goes on.
    void soundFailed(const QString& problem);

private:
    struct HookState;

    void NextEntry();
    bool BeginMerge(const QModelIndex& entry);
    void NextPiece();
    void EndMerge();
    bool SetUpAnswer(quint64 ticket, int task);
    void OnTaskAdded(quint64 ticket, int task, const MediaError& error);
    void OnOutputFileSet(quint64 ticket, int task, const MediaError& error);
    void FinishSetUp();
    void AbandonSetUp();
    void EndSetUp(bool showDialog);
    void OnProgress(int task, qint64 position, qint64 total);
    void OnTermination(int task, bool finished, bool error, const QString& message);
    void HandleTermination(int task, bool finished, bool error, const QString& message);
    void TaskEnded(int task, bool finished, bool error);
    void FinishRun(bool afterDone);
    void StartJoinPhase();
    void NextJoinLine();
    void NextJoinGroup();
    void JoinFailed();
    void StartJoined();
    bool JoinAnswer(quint64 ticket, int task);
    void OnInputAdded(quint64 ticket, int task, const MediaError& error);
    void DropFailedGroup(int task);
    void InstallHook();
    void SetEntryState(const QString& itemId, const QString& state);
    void ShowRunning(bool running);
    QString OutputOf(int task) const;
    void Warn(const QString& text);
    // The set-up of entry name's output failed with error: the folder's
    // message when the output folder takes no file, else what was refused.
    void WarnOutputFailed(const QString& name, const MediaError& error);

    QuorvaneDocument& doc_;
    Platform& platform_;
    std::unique_ptr<EncoderJob> job_;
    QWidget* messageParent_ = nullptr;
    TRunSettings settings_;
    TConvertView view_;
    QTimer timer_;
    QTimer joinTimer_;

    QStringList taskItems_;    // ItemId of the entry behind each task
    QStringList mergePieces_;  // piece outputs, " " after each merge entry's
    QStringList mergeIds_;     // ItemId of each merge entry of the run
    std::vector<int> pieceGroup_;  // merge group of each piece task, -1 for files
    std::vector<bool> groupFailed_;
    std::shared_ptr<HookState> hook_;
    QString lastOutput_;
    // The set-up: the entries to set up and the next one's place, the
    // current merge entry's pieces, the entry (and piece) whose answer is
    // awaited with its ticket (answers with another ticket belong to a
    // set-up given up) and its output.
    bool settingUp_ = false;
    std::vector<QPersistentModelIndex> setUpEntries_;
    size_t setUpAt_ = 0;
    std::vector<QPersistentModelIndex> setUpPieces_;
    size_t pieceAt_ = 0;
    int piecesAdded_ = 0;
    QPersistentModelIndex setUpEntry_;
    QPersistentModelIndex setUpPiece_;
    quint64 ticket_ = 0;
    OutputOptions setUpOut_;
    QStringList unreadable_;
    // The join's set-up: the line of mergePieces_ and the group it reached,
    // the group's task (-1 before its first piece) and whether it can still
    // be joined, the merge entries joined so far.
    bool joinSettingUp_ = false;
    TBuildSettings joinSettings_;
    size_t joinLine_ = 0;
    size_t joinGroup_ = 0;
    int joinTask_ = -1;
    bool joinable_ = true;
    QStringList joinIds_;
    bool running_ = false;
    bool started_ = false;
    bool joinPhase_ = false;
    bool inTray_ = false;
    bool boxOpen_ = false;
    struct Pending {
        int task;
        bool finished;
        bool error;
        QString message;
    };
    std::vector<Pending> pending_;
    int warnings_ = 0;  // boxes shown by the set-up of the current run
    bool soundTold_ = false;
    int64_t elapsed_ = 0;
    int64_t remaining_ = 0;
    int cycle_ = 0;
};
