#include "media/encoder_job.h"

#include "media/pipeline_gate.h"
#include "media/pipeline_input.h"
#include "media/pipeline_run.h"
#include "services/log.h"
#include "services/platform.h"
#include "services/worker_pool.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

EncoderJob::EncoderJob(QObject* parent) : QObject(parent), gate_(std::make_unique<PipelineGate>())
{
    qRegisterMetaType<MediaError>();
}

EncoderJob::~EncoderJob()
{
    Stop(true);
    // Checks still on their way: wait for them; a file made for an answer
    // that never arrived goes, as the task never got it.
    std::vector<std::unique_ptr<OutputCheck>> checks;
    {
        std::lock_guard lock(checksMutex_);
        checks.swap(checks_);
    }
    for (auto& c : checks) {
        if (c->worker.joinable())
            c->worker.join();
        if (c->error.Ok())
            QFile::remove(c->output.fileName);
    }
    std::vector<std::unique_ptr<TaskProbe>> probes;
    {
        std::lock_guard lock(checksMutex_);
        probes.swap(probes_);
    }
    for (auto& p : probes)
        if (p->worker.joinable())
            p->worker.join();
    // The empty files reserved for tasks that never ran go with the job.
    std::lock_guard lock(tasksMutex_);
    for (Task& t : tasks_)
        DropPlaceholder(t);
}

namespace {

// An error of the job itself (no file or frame concerned).
MediaError JobError(const QString& text, const QString& file = {})
{
    return MediaError{text, file, -1, {}};
}

}  // namespace

MediaResult<int> EncoderJob::AddTask(const QString& file, const InputOptions& options)
{
    MediaResult<int> result;
    result.value = -1;
    InputOptions in = options;
    in.fileName = file;
    OptionSource source;
    int64_t duration = -1;
    if (result.error = PipelineInput::Probe(in, &source, &duration); result.error.IsError())
        return result;
    result.value = AppendTask(in);
    return result;
}

int EncoderJob::AppendTask(const InputOptions& input)
{
    std::lock_guard lock(tasksMutex_);
    Task task;
    task.id = nextTaskId_++;
    task.inputs.push_back(input);
    tasks_.push_back(std::move(task));
    return int(tasks_.size()) - 1;
}

quint64 EncoderJob::AddTaskAsync(const QString& file, const InputOptions& options)
{
    InputOptions in = options;
    in.fileName = file;
    return StartProbe(std::move(in), 0);
}

quint64 EncoderJob::AddInputFileAsync(int task, const QString& file, const InputOptions& options)
{
    InputOptions in = options;
    in.fileName = file;
    uint64_t id = 0;
    MediaError refusal;
    if (Active()) {
        refusal = JobError(QStringLiteral("Inputs cannot be added while the job runs"), file);
    } else {
        std::lock_guard lock(tasksMutex_);
        if (task < 0 || task >= int(tasks_.size()))
            refusal = JobError(QStringLiteral("No task %1").arg(task), file);
        else
            id = tasks_[size_t(task)].id;
    }
    if (refusal.IsError()) {
        Post([this, task, refusal] { emit inputAdded(0, task, refusal); });
        return 0;
    }
    return StartProbe(std::move(in), id);
}

quint64 EncoderJob::StartProbe(InputOptions input, uint64_t intoTaskId)
{
    auto probe = std::make_unique<TaskProbe>();
    probe->input = std::move(input);
    probe->intoTaskId = intoTaskId;
    TaskProbe* p = probe.get();
    {
        std::lock_guard lock(checksMutex_);
        probe->ticket = nextTicket_++;
        probes_.push_back(std::move(probe));
    }
    const quint64 ticket = p->ticket;
    // As with the output checks, the worker writes only into its own record.
    p->worker = std::thread([this, p] {
        OptionSource source;
        int64_t duration = -1;
        MediaError e = PipelineInput::Probe(p->input, &source, &duration);
        {
            std::lock_guard lock(checksMutex_);
            p->error = std::move(e);
            p->done = true;
        }
        const quint64 t = p->ticket;
        Post([this, t] { FinishProbe(t); });
    });
    return ticket;
}

// On the job's thread: appends the probed file's task and tells the caller.
void EncoderJob::FinishProbe(quint64 ticket)
{
    std::unique_ptr<TaskProbe> p;
    {
        std::lock_guard lock(checksMutex_);
        for (auto it = probes_.begin(); it != probes_.end(); ++it) {
            if ((*it)->ticket == ticket && (*it)->done) {
                p = std::move(*it);
                probes_.erase(it);
                break;
            }
        }
    }
    if (!p)
        return;
    p->worker.join();
    if (p->intoTaskId == 0) {
        const int task = p->error.Ok() ? AppendTask(p->input) : -1;
        emit taskAdded(ticket, task, p->error);
        return;
    }
    // A further input: its task may have moved or gone meanwhile.
    int task = -1;
    MediaError error = p->error;
    {
        std::lock_guard lock(tasksMutex_);
        for (size_t i = 0; i < tasks_.size(); ++i) {
            if (tasks_[i].id == p->intoTaskId)
                task = int(i);
        }
        if (task >= 0 && error.Ok() && !Active())
            tasks_[size_t(task)].inputs.push_back(p->input);
    }
    if (error.Ok() && task < 0)
        error = JobError(QStringLiteral("The task was removed"), p->input.fileName);
    else if (error.Ok() && Active())
        error = JobError(QStringLiteral("Inputs cannot be added while the job runs"), p->input.fileName);
    emit inputAdded(ticket, task, error);
}

MediaError EncoderJob::AddInputFile(int task, const QString& file, const InputOptions& options)
{
    if (Active())
        return JobError(QStringLiteral("Inputs cannot be added while the job runs"), file);
    if (task < 0 || task >= TaskCount())
        return JobError(QStringLiteral("No task %1").arg(task), file);
    InputOptions in = options;
    in.fileName = file;
    OptionSource source;
    int64_t duration = -1;
    if (MediaError e = PipelineInput::Probe(in, &source, &duration); e.IsError())
        return e;
    std::lock_guard lock(tasksMutex_);
    tasks_[size_t(task)].inputs.push_back(in);
    return {};
}

// Why the task cannot take an output now (checked without touching the file
// system); fills the task's inputs and id otherwise.
MediaError EncoderJob::OutputRefusal(int task, const QString& file, std::vector<InputOptions>* inputs,
                                     uint64_t* id) const
{
    auto refuse = [&](const QString& text) { return MediaError{text, file, -1, {}}; };
    if (Active())
        return refuse(QStringLiteral("Outputs cannot be set while the job runs"));
    {
        std::lock_guard lock(tasksMutex_);
        if (task < 0 || task >= int(tasks_.size()))
            return refuse(QStringLiteral("No task %1").arg(task));
        if (tasks_[size_t(task)].hasOutput)
            return refuse(QStringLiteral("Task %1 has an output already").arg(task));
        *inputs = tasks_[size_t(task)].inputs;
        *id = tasks_[size_t(task)].id;
    }
    if (file.isEmpty())
        return refuse(QStringLiteral("No output file name"));
    return {};
}

// Checks the output against the inputs, the container and the encoders, then
// creates the file. Any thread.
MediaError EncoderJob::CheckAndCreate(const std::vector<InputOptions>& inputs, const OutputOptions& out)
{
    const QString& file = out.fileName;
    auto refuse = [&](const QString& text) { return MediaError{text, file, -1, {}}; };
    if (QFileInfo::exists(file))
        return refuse(QStringLiteral("The output file %1 exists already").arg(file));
    for (const InputOptions& in : inputs)
        if (QFileInfo(in.fileName).absoluteFilePath() == QFileInfo(file).absoluteFilePath())
            return refuse(QStringLiteral("The output file %1 is one of the inputs").arg(file));

    // Every part (container, encoders, filters) is set up once without
    // writing anything, so refused settings are reported now.
    PipelineGate gate;
    PipelineRun check(inputs, out, {}, &gate);
    if (const MediaError e = check.Open(true); e.IsError())
        return e;

    // Created at once, so the caller's search for a free name sees it.
    const QByteArray path = QFile::encodeName(file);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        return MediaError{QStringLiteral("Cannot create the output file %1: %2").arg(file, why), file, -1, why};
    }
    ::close(fd);
    return {};
}

// Gives the task with this id its output; false when it is gone or has one.
bool EncoderJob::ApplyOutput(uint64_t taskId, const OutputOptions& out)
{
    std::lock_guard lock(tasksMutex_);
    for (Task& t : tasks_) {
        if (t.id != taskId)
            continue;
        if (t.hasOutput)
            return false;
        t.output = out;
        t.hasOutput = true;
        t.createdFile = true;
        return true;
    }
    return false;
}

MediaError EncoderJob::SetOutputFile(int task, const QString& file, const OutputOptions& options)
{
    std::vector<InputOptions> inputs;
    uint64_t id = 0;
    if (MediaError e = OutputRefusal(task, file, &inputs, &id); e.IsError())
        return e;
    OutputOptions out = options;
    out.fileName = file;
    if (MediaError e = CheckAndCreate(inputs, out); e.IsError())
        return e;
    ApplyOutput(id, out);
    return {};
}

quint64 EncoderJob::SetOutputFileAsync(int task, const QString& file, const OutputOptions& options)
{
    std::vector<InputOptions> inputs;
    uint64_t id = 0;
    if (MediaError e = OutputRefusal(task, file, &inputs, &id); e.IsError()) {
        Post([this, task, e] { emit outputFileSet(0, task, e); });
        return 0;
    }
    auto check = std::make_unique<OutputCheck>();
    check->taskId = id;
    check->output = options;
    check->output.fileName = file;
    OutputCheck* c = check.get();
    {
        std::lock_guard lock(checksMutex_);
        check->ticket = nextTicket_++;
        checks_.push_back(std::move(check));
    }
    const quint64 ticket = c->ticket;
    // The worker writes only into its own record, which lives until the
    // answer has been delivered or the job goes.
    c->worker = std::thread([this, c, inputs = std::move(inputs)] {
        MediaError e = CheckAndCreate(inputs, c->output);
        {
            std::lock_guard lock(checksMutex_);
            c->error = std::move(e);
            c->done = true;
        }
        const quint64 t = c->ticket;
        Post([this, t] { FinishCheck(t); });
    });
    return ticket;
}

// On the job's thread: hands the answer of a check to its task and to the caller.
void EncoderJob::FinishCheck(quint64 ticket)
{
    std::unique_ptr<OutputCheck> c;
    {
        std::lock_guard lock(checksMutex_);
        for (auto it = checks_.begin(); it != checks_.end(); ++it) {
            if ((*it)->ticket == ticket && (*it)->done) {
                c = std::move(*it);
                checks_.erase(it);
                break;
            }
        }
    }
    if (!c)
        return;
    c->worker.join();
    MediaError error = c->error;
    if (error.Ok() && !ApplyOutput(c->taskId, c->output)) {
        // The task went (or got an output) while the file was checked.
        QFile::remove(c->output.fileName);
        error = MediaError{QStringLiteral("The task of %1 is gone").arg(c->output.fileName), c->output.fileName,
                           -1, {}};
    }
    int index = -1;
    {
        std::lock_guard lock(tasksMutex_);
        for (size_t i = 0; i < tasks_.size(); ++i)
            if (tasks_[i].id == c->taskId)
                index = int(i);
    }
    emit outputFileSet(ticket, index, error);
}

void EncoderJob::DropPlaceholder(Task& task)
{
    // Only the empty file this job created for a task that never ran.
    if (!task.createdFile || task.ran)
        return;
    const QFileInfo info(task.output.fileName);
    if (info.exists() && info.isFile() && info.size() == 0)
        QFile::remove(task.output.fileName);
    task.createdFile = false;
}

MediaError EncoderJob::RemoveTask(int task)
{
    if (Active())
        return JobError(QStringLiteral("Tasks cannot be removed while the job runs"));
    std::lock_guard lock(tasksMutex_);
    if (task < 0 || task >= int(tasks_.size()))
        return JobError(QStringLiteral("No task %1").arg(task));
    DropPlaceholder(tasks_[size_t(task)]);
    tasks_.erase(tasks_.begin() + task);
    return {};
}

MediaError EncoderJob::ClearTasks()
{
    if (Active())
        return JobError(QStringLiteral("Tasks cannot be cleared while the job runs"));
    if (worker_.joinable())
        worker_.join();
    std::lock_guard lock(tasksMutex_);
    for (Task& t : tasks_)
        DropPlaceholder(t);
    tasks_.clear();
    return {};
}

int EncoderJob::TaskCount() const
{
    std::lock_guard lock(tasksMutex_);
    return int(tasks_.size());
}

OutputOptions EncoderJob::OutputOptionsOf(int task, int output) const
{
    std::lock_guard lock(tasksMutex_);
    if (output != 0 || task < 0 || task >= int(tasks_.size()))
        return {};
    return tasks_[size_t(task)].output;
}

MediaError EncoderJob::Start()
{
    if (Active())
        return JobError(QStringLiteral("The job is running already"));
    {
        std::lock_guard lock(checksMutex_);
        if (!checks_.empty())
            return JobError(QStringLiteral("An output file is still being checked"));
        if (!probes_.empty())
            return JobError(QStringLiteral("A file is still being probed"));
    }
    if (TaskCount() == 0)
        return JobError(QStringLiteral("There is no task to run"));
    if (worker_.joinable())
        worker_.join();
    gate_->Reset();
    previewPending_ = false;
    active_ = true;
    worker_ = std::thread([this] { RunAll(); });
    return {};
}

void EncoderJob::Pause()
{
    if (Active())
        gate_->Pause();
}

void EncoderJob::Resume()
{
    gate_->Resume();
}

bool EncoderJob::Paused() const
{
    return Active() && gate_->Paused();
}

void EncoderJob::Stop(bool wait)
{
    gate_->Stop();
    if (wait && worker_.joinable())
        worker_.join();
}

void EncoderJob::SetThreadPriority(int priority)
{
    priority_ = std::clamp(priority, 0, 5);
}

void EncoderJob::SetPreview(bool on)
{
    previewOn_ = on;
}

void EncoderJob::SetFrameHook(FrameHook hook, const QString& errorPrefix)
{
    std::lock_guard lock(hookMutex_);
    hook_ = std::move(hook);
    hookPrefix_ = errorPrefix;
}

void EncoderJob::Post(std::function<void()> emitter)
{
    // Queued to the job's own thread: receivers run on the interface thread
    // whatever their connection type. Dropped if the job is gone.
    QMetaObject::invokeMethod(this, std::move(emitter), Qt::QueuedConnection);
}

bool EncoderJob::RunHook(int task, QImage& frame, int number, int64_t timeUs)
{
    std::lock_guard lock(hookMutex_);
    if (!hook_)
        return true;
    try {
        hook_(task, frame, number, timeUs);
        return true;
    } catch (const std::exception& e) {
        LogMessage(hookPrefix_ + QString::fromUtf8(e.what()));
    } catch (...) {
        LogMessage(hookPrefix_ + QStringLiteral("unknown error"));
    }
    return false;
}

void EncoderJob::RunAll()
{
    const int priority = priority_;
    CurrentPlatform().SetCurrentThreadPriority(priority);
    // The frame work of the hooks (effects, heavy layers) shares the frame
    // pool, which takes the run's priority and as many threads as it allows.
    SetFramePriority(priority);
    bool stopped = false;
    for (int k = 0;; ++k) {
        Task task;
        {
            std::lock_guard lock(tasksMutex_);
            if (k >= int(tasks_.size()))
                break;
            // A stop between tasks starts no further one. A task is marked as
            // run only once it starts, so clearing the list removes the empty
            // files of those that never did.
            if (gate_->Stopped()) {
                stopped = true;
                break;
            }
            tasks_[size_t(k)].ran = true;
            task = tasks_[size_t(k)];
        }
        if (!task.hasOutput) {
            const MediaError e{QStringLiteral("Task %1 has no output file").arg(k), {}, -1, {}};
            Post([this, k, e] { emit termination(k, false, e); });
            continue;
        }
        PipelineCallbacks cb;
        cb.hook = [this, k](QImage& frame, int number, int64_t timeUs) { return RunHook(k, frame, number, timeUs); };
        // At most a dozen pictures a second, and none while the last one waits.
        auto lastPreview = std::make_shared<std::chrono::steady_clock::time_point>();
        cb.wantPreview = [this, lastPreview] {
            if (!previewOn_.load() || previewPending_.load())
                return false;
            const auto now = std::chrono::steady_clock::now();
            if (now - *lastPreview < std::chrono::milliseconds(80))
                return false;
            *lastPreview = now;
            return true;
        };
        cb.preview = [this](const QImage& picture) {
            previewPending_ = true;
            Post([this, picture] {
                previewPending_ = false;
                emit preview(picture);
            });
        };
        cb.progress = [this, k](int64_t pos, int64_t total) {
            Post([this, k, pos, total] { emit progress(k, pos, total); });
        };
        cb.threadStarted = [priority] { CurrentPlatform().SetCurrentThreadPriority(priority); };

        MediaError error;
        bool taskStopped = false;
        int64_t total = -1;
        {
            PipelineRun run(task.inputs, task.output, cb, gate_.get());
            error = run.Open(false);
            if (error.Ok())
                error = run.Run(&taskStopped);
            total = run.TotalUs();
        }
        if (error.IsError()) {
            // A task that failed before writing anything leaves no empty file;
            // a partly written one stays, as after a stop.
            const QFileInfo info(task.output.fileName);
            if (info.exists() && info.isFile() && info.size() == 0)
                QFile::remove(task.output.fileName);
            LogMessage(QStringLiteral("Task %1 failed: %2").arg(k).arg(error.Text()));
            Post([this, k, error] { emit termination(k, false, error); });
            continue;
        }
        if (taskStopped) {
            stopped = true;
            Post([this, k] { emit termination(k, false, MediaError()); });
            break;
        }
        Post([this, k, total] {
            emit progress(k, total, total);
            emit termination(k, true, MediaError());
        });
    }
    // Inactive before the final event arrives, so its receiver may clear the tasks.
    active_ = false;
    Post([this, stopped] { emit termination(-1, !stopped, MediaError()); });
}
