#pragma once
// TRunController: the watermarking run without widgets. It owns the run's
// job (TRenderJob), queues one task per source with its output options and
// unique output name, follows progress and termination, keeps each source's
// state, the gauges, the clip, elapsed and remaining texts, the tray's
// picture and hint, pause, resume and stop with their questions (through the
// prompt seam), counts failures, and decides the after-done action. The run
// dialog and the tray icon are two views on it: they show view() and call the
// handlers below; they start Timer2 on runEnded() and close on closeDialog().
//
// The Part of the dialog that asks: Timer1 (one second, owned here, its tick
// is Timer1Tick) and Timer2 (the dialog's, calling Timer2Fired).
//
// Threads: interface thread only. The job's frame hook runs on its worker.
#include "watermark/job/output_choices.h"
#include "watermark/job/output_options_builder.h"
#include "watermark/job/render_job.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class Platform;

// What the dialog shows; changed() tells when it moved.
struct TRunView {
    int Gauge = 0;                 // "Current Progress:"
    QString GaugeText = QStringLiteral("0 %");
    int MainGauge = 0;             // "Total Progress:"
    QString MainGaugeText = QStringLiteral("0 %");
    QString ClipText;              // Label20
    QString ElapsedText = QStringLiteral("00:00:00");    // Label16
    QString RemainingText = QStringLiteral("00:00:00");  // Label19
    bool RunShown = true;          // run_button
    bool PauseShown = false;       // pause
    bool BackEnabled = false;      // back_button
    bool SettingsEnabled = true;   // folder choice, Edit1, openfolderbutton, every setting combo
    QString PauseCaption = QStringLiteral("Pause");  // the tray's Pause1
    int TrayIcon = 0;              // 0 … 10
    QString TrayHint;
};

// Everything a run needs from the dialog and the program.
struct TRunRequest {
    std::vector<TSourceFields> Sources;  // the source list, in order
    TOutputChoices Choices;
    bool ToFolder = true;                // RadioButton2 "To Folder "
    QString Folder;                      // Edit1
    int ThreadMode = 3;                  // options: thread priority 0 … 5
    bool SoundOn = true;                 // options: "Play sound then the conversion finished."
    QString SoundFile;                   // options: the sound file
    QString DestinationFolder;           // OutputDIR, opened by the after-done action
    EncoderJob::FrameHook Hook;          // the render hook (TRenderHook::Make)
};

enum class TSourceState { Waiting, Queued, Rendering, Done, Failed, Stopped };

class TRunController : public QObject {
    Q_OBJECT
public:
    // The after-done index (0 … 5) chosen now in the main window's menu.
    using AfterDoneIndexFn = std::function<int()>;

    // The controller owns job. afterDone tells the program's after-done
    // choice when a run ends (empty: no action); platform receives the
    // after-done actions and sounds; title captions the error boxes.
    TRunController(std::unique_ptr<TRenderJob> job, AfterDoneIndexFn afterDone, Platform& platform,
                   QString title = QStringLiteral("Tessaline"), QObject* parent = nullptr);
    ~TRunController() override;

    TRenderJob& Job() { return *job_; }
    const TRunView& view() const { return view_; }
    bool StoppedByUser() const { return stoppedByUser_; }
    int64_t ElapsedTime() const { return elapsed_; }
    int64_t RemainingTime() const { return remaining_; }
    QString LastOutputFile() const { return lastOutputFile_; }
    int Failures() const { return failures_; }
    const std::vector<TSourceState>& SourceStates() const { return states_; }
    QTimer& Timer1() { return timer1_; }

    // Before the dialog opens: the question when there is nothing to stamp.
    // False when the user chose to go back to the main window.
    static bool ConfirmStart(bool layersEmpty, bool effectsEmpty);
    static QString NoChangesQuestion();

    // Dialog activation (once per showing).
    void Activate(int sourceCount);
    // run_button: starts queuing the sources (each probed and its output
    // checked off the interface thread; the run starts when the last has
    // answered, and queueingEnded tells how it went), or resumes a paused
    // run. False when nothing was begun (the output folder is missing or
    // takes no files). A click while queuing does nothing.
    bool RunClicked(const TRunRequest& request);
    bool Queueing() const { return queueing_; }
    void PauseClicked();
    // The tray's Pause1 ("Pause" / "Resume").
    void TrayPauseClicked();
    // YCLButton2 (stop and close): true when the dialog is to close.
    bool StopClicked();
    // The dialog's window close: true when it may close.
    bool CloseRequested();
    // The tray's "Exit": true when the dialog and the main window are to close.
    bool TrayExit();
    void Timer1Tick();
    // Timer2, once after the run ended: shows the closing message; the
    // dialog closes afterwards.
    void Timer2Fired();

    // The closing message ("Watermarking process has finished!", with the
    // failures when there were any); empty when none is to be shown.
    QString FinishedMessage() const;

signals:
    void changed();
    // Bring the main window back from the tray and the dialog to the front.
    void restoreWindows();
    // Every task has ended: the dialog starts Timer2.
    void runEnded();
    // After-done "Exit": the main window closes through its close timer.
    void exitProgram();
    // The completion sound did not play (the sentence says why); once a run.
    // The run goes on.
    void soundFailed(const QString& problem);
    // Queuing after RunClicked is over: started, or not (nothing could be
    // queued, the job refused to start, or a stop or close gave it up).
    void queueingEnded(bool started);

private:
    void OnProgress(int task, qint64 position, qint64 total);
    void OnTermination(int task, bool finished, const MediaError& error);
    void ShowRunning();
    void ShowPaused();
    void SetTask(int task, TSourceState state);
    bool CheckFolder(const TRunRequest& request);
    // The stop questions (Yes / No, caption "Warning"); true for Yes.
    bool AskStop(const char* text);
    void HandlePending();
    void QueueSource(int index);
    void QueueFailed(const QString& text);
    void OnTaskAdded(quint64 ticket, int task, const MediaError& error);
    void OnOutputFileSet(quint64 ticket, int task, const MediaError& error);
    void AbandonQueueing();
    void StartQueued();

    std::unique_ptr<TRenderJob> job_;
    AfterDoneIndexFn afterDone_;
    Platform& platform_;
    QString title_;
    QTimer timer1_;

    TRunView view_;
    TRunRequest request_;
    std::vector<TSourceState> states_;
    std::vector<int> taskSource_;  // source index of each task
    QStringList failedFiles_;
    bool stoppedByUser_ = false;
    bool soundTold_ = false;
    bool userStop_ = false;  // stopped by the user rather than by an error
    bool running_ = false;
    // Queuing: the source asked about, the ticket of the answer awaited
    // (answers with another ticket belong to a queuing given up), and the
    // source's output.
    bool queueing_ = false;
    int queueIndex_ = 0;
    quint64 ticket_ = 0;
    OutputOptions queueOptions_;
    QString queueName_;
    // Termination events that arrived while an error box or a stop question
    // was open, handled once it closes, so the end of the run never runs
    // inside the box.
    struct Pending {
        int task;
        bool finished;
        MediaError error;
    };
    int boxesOpen_ = 0;
    std::vector<Pending> pending_;
    int64_t elapsed_ = 0;
    int64_t remaining_ = 0;
    QString lastOutputFile_;
    int failures_ = 0;
    int sourceCount_ = 0;
};
