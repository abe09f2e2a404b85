#pragma once
// EncoderJob: a list of conversion tasks run one after another on worker
// threads. Each task has one or more input files (several are joined: read
// one after another, each offset by the length of those before, streams
// copied or converted as the output options say) and one output described by
// an OutputOptions record. Frames may pass through a per-frame hook; the job
// reports progress, the end of every task and of the whole run, and preview
// pictures.
//
// Threads: every method on the thread that owns the object (the interface
// thread). Signals are emitted on that thread too (queued from the workers),
// so receivers always run there. The hook runs on one worker thread, one call
// at a time, in presentation order, under the job's hook lock.
#include "media/media_error.h"
#include "media/output_options.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PipelineGate;

class EncoderJob : public QObject {
    Q_OBJECT
public:
    // The per-frame hook: task index, the frame as decoded, at the source's
    // size, before the output's crop, scale, padding, -vf and frame rate
    // (Format_RGB32 or Format_BGR888 as the task's hookBitsPerPixel asks;
    // paint on it in place),
    // the frame number (0 for the task's first frame) and the frame's time in
    // the source in microseconds. An exception thrown inside is logged with
    // the job's hook error prefix and the frame passes on as decoded.
    using FrameHook = std::function<void(int task, QImage& frame, int frameNumber, int64_t timeUs)>;

    explicit EncoderJob(QObject* parent = nullptr);
    // Stops and waits; removes the empty output files of tasks that never ran.
    ~EncoderJob() override;

    // Operations that can fail return the error (empty: done); its message
    // keeps the wording the windows show.
    //
    // A new task reading file; its index, or the error (the file cannot be
    // read as media).
    MediaResult<int> AddTask(const QString& file, const InputOptions& options = {});
    // The same on a worker thread, so the caller never waits on a file
    // system: returns a ticket (never 0) at once, and taskAdded(ticket, task,
    // error) arrives later on this object's thread, with the new task's index
    // when error is empty. Tasks are appended as their answers arrive. Start()
    // refuses while a file is being probed.
    quint64 AddTaskAsync(const QString& file, const InputOptions& options = {});
    // A further input of a task, read after the others (a join).
    MediaError AddInputFile(int task, const QString& file, const InputOptions& options = {});
    // The same on a worker thread: returns a ticket at once, and
    // inputAdded(ticket, task, error) arrives later on this object's thread
    // (the task's index now; the input added when error is empty). 0 (and
    // inputAdded with the error, queued too) when the task cannot take an
    // input now.
    quint64 AddInputFileAsync(int task, const QString& file, const InputOptions& options = {});
    // The task's output. The settings are checked against the container and
    // encoders at once, and the file is created at once (an existing file is
    // never replaced).
    MediaError SetOutputFile(int task, const QString& file, const OutputOptions& options);
    // The same check and creation on a worker thread, so the caller never
    // waits on a file system or an encoder: returns a ticket (never 0) at once,
    // and outputFileSet(ticket, task, error) arrives later on this object's
    // thread, the task's output set when error is empty. A task removed
    // meanwhile gets an error and its file goes again. Start() refuses while a
    // check is under way. 0 (and outputFileSet with the error, queued too)
    // when the task cannot take an output now.
    quint64 SetOutputFileAsync(int task, const QString& file, const OutputOptions& options);
    // Drops a task that is not running; its output file, still empty, goes too.
    MediaError RemoveTask(int task);
    // Empties the list; an error (and nothing changes) while the job is active.
    MediaError ClearTasks();
    int TaskCount() const;
    // The output options of a task (output 0), with the file name filled in.
    OutputOptions OutputOptionsOf(int task, int output = 0) const;

    // Runs the tasks one after another, in index order (never side by side).
    // A task that fails is reported and the next one runs; its output stays
    // when part of it was written, and goes when it is still empty. An error
    // when already active, while an output is being checked, or when there
    // is nothing to run.
    MediaError Start();
    void Pause();
    void Resume();
    bool Paused() const;
    // Ends the running task (its partial output stays) and starts no other;
    // with wait, returns once the workers have ended.
    void Stop(bool wait = true);
    // True from Start until every task has ended (paused included).
    bool Active() const { return active_.load(); }

    // Priority 0 … 5 ("Idle" … "Highest") of the worker threads; applies to
    // threads started from now on, and (from the next run on) to the frame
    // pool that the hooks' frame work shares, which also uses fewer threads
    // at the lower priorities (services/worker_pool.h).
    void SetThreadPriority(int priority);
    // Preview pictures on or off.
    void SetPreview(bool on);
    void SetFrameHook(FrameHook hook, const QString& errorPrefix = QStringLiteral("Error occurs VideoHook event: "));

signals:
    void progress(int task, qint64 position, qint64 total);
    // The end of a task, and with task -1 of the whole run. finished: ran
    // to its end (false after a stop or an error); error: why the task
    // failed (empty when it did not), with the file and, where the failure
    // belongs to one frame, the frame. error.message keeps the wording the
    // windows show.
    void termination(int task, bool finished, const MediaError& error);
    // The answer to SetOutputFileAsync.
    void outputFileSet(quint64 ticket, int task, const MediaError& error);
    // The answer to AddTaskAsync (task -1 with the error when the file
    // cannot be read as media).
    void taskAdded(quint64 ticket, int task, const MediaError& error);
    // The answer to AddInputFileAsync.
    void inputAdded(quint64 ticket, int task, const MediaError& error);
    // A small picture of the frame being converted; dropped while the
    // interface has not taken the previous one.
    void preview(const QImage& picture);

private:
    struct Task {
        uint64_t id = 0;  // stays with the task when indices shift
        std::vector<InputOptions> inputs;
        OutputOptions output;
        bool hasOutput = false;
        bool createdFile = false;
        bool ran = false;
    };

    // An output check on its way (SetOutputFileAsync).
    struct OutputCheck {
        quint64 ticket = 0;
        uint64_t taskId = 0;
        OutputOptions output;
        MediaError error;
        bool done = false;  // the worker has answered
        std::thread worker;
    };
    // A task's input on its way (AddTaskAsync).
    struct TaskProbe {
        quint64 ticket = 0;
        InputOptions input;
        uint64_t intoTaskId = 0;  // the task a further input goes to; 0: a new task
        MediaError error;
        bool done = false;  // the worker has answered
        std::thread worker;
    };

    quint64 StartProbe(InputOptions input, uint64_t intoTaskId);
    MediaError OutputRefusal(int task, const QString& file, std::vector<InputOptions>* inputs, uint64_t* id) const;
    static MediaError CheckAndCreate(const std::vector<InputOptions>& inputs, const OutputOptions& out);
    bool ApplyOutput(uint64_t taskId, const OutputOptions& out);
    void FinishCheck(quint64 ticket);
    void FinishProbe(quint64 ticket);
    int AppendTask(const InputOptions& input);
    void RunAll();
    bool RunHook(int task, QImage& frame, int number, int64_t timeUs);
    void DropPlaceholder(Task& task);
    void Post(std::function<void()> emitter);

    mutable std::mutex tasksMutex_;
    std::vector<Task> tasks_;
    uint64_t nextTaskId_ = 1;

    std::mutex checksMutex_;
    std::vector<std::unique_ptr<OutputCheck>> checks_;
    std::vector<std::unique_ptr<TaskProbe>> probes_;
    quint64 nextTicket_ = 1;

    std::unique_ptr<PipelineGate> gate_;
    std::thread worker_;
    std::atomic<bool> active_{false};
    std::atomic<int> priority_{3};
    std::atomic<bool> previewOn_{false};
    std::atomic<bool> previewPending_{false};

    std::mutex hookMutex_;
    FrameHook hook_;
    QString hookPrefix_;
};
