/*
 * Takes the engine's place behind TRenderJob: a request changes the task list at once, and its
 * answer follows as a signal with the ticket the caller was given. Start only marks the job
 * active; the test then moves the run on with Finish for one task and End for the whole job. The
 * public fields set refusals beforehand and show afterwards what was called.
 */
#pragma once
// A render job that runs nothing, for the run controller and dialog tests:
// the test plays its events. Outputs are reserved (created empty) as the
// engine does.
#include "watermark/job/render_job.h"

#include <QFile>
#include <QMetaObject>
#include <set>
#include <vector>

class ScriptedJob : public TRenderJob {
public:
    // Answered as the engine does: later, through the event loop.
    quint64 AddTaskAsync(const QString& file) override
    {
        // Both kinds of request draw from one counter, so a ticket is never used twice; the first
        // is 1.
        const quint64 ticket = ++lastTicket;
        MediaError error;
        int task = -1;
        // A refused file takes no place in the list and is answered with task -1.
        if (unreadable.count(file)) {
            error = Refusal("Invalid data found when processing input: " + file, file);
        } else {
            tasks.push_back({file, QString()});
            task = int(tasks.size()) - 1;
        }
        // Queued, so the caller has its ticket before the answer arrives. The values are captured
        // by copy, as the locals are gone by then.
        QMetaObject::invokeMethod(this, [this, ticket, task, error] { emit taskAdded(ticket, task, error); },
                                  Qt::QueuedConnection);
        return ticket;
    }
    quint64 SetOutputFileAsync(int task, const QString& file, const OutputOptions& options) override
    {
        const quint64 ticket = ++lastTicket;
        // The file is reserved now; only the answer is late.
        const MediaError error = SetOutputFile(task, file, options);
        QMetaObject::invokeMethod(this, [this, ticket, task, error] { emit outputFileSet(ticket, task, error); },
                                  Qt::QueuedConnection);
        return ticket;
    }
    MediaError SetOutputFile(int task, const QString& file, const OutputOptions& options)
    {
        if (refuseOutputs)
            return Refusal("Cannot create the output file " + file + ": Permission denied", file);
        QFile f(file);  // reserved at once, as the engine does
        // NewOnly fails if the file exists, so two tasks cannot reserve the same name. On success
        // an empty file stays on disk.
        if (!f.open(QIODevice::NewOnly))
            return Refusal("The output file " + file + " exists already", file);
        tasks[size_t(task)].second = file;
        options_.push_back(options);
        return {};
    }
    MediaError RemoveTask(int task) override
    {
        if (task < 0 || task >= int(tasks.size()))
            return Refusal("No such task");
        // Later tasks move down by one: after task 0 is removed, the old task 1 is task 0.
        tasks.erase(tasks.begin() + task);
        return {};
    }
    MediaError ClearTasks() override
    {
        if (active)
            return Refusal("Tasks cannot be cleared while the job runs");
        tasks.clear();
        return {};
    }
    int TaskCount() const override { return int(tasks.size()); }
    QString OutputFileOf(int task) const override
    {
        return task >= 0 && task < int(tasks.size()) ? tasks[size_t(task)].second : QString();
    }
    MediaError Start() override
    {
        if (tasks.empty())
            return Refusal("There is no task to run");
        active = true;
        calls << "Start";
        return {};
    }
    void Pause() override { calls << "Pause"; }
    void Resume() override { calls << "Resume"; }
    void Stop(bool wait) override
    {
        calls << (wait ? "Stop(wait)" : "Stop");
        // Only noted: the job stays active until the test calls End.
        stopped = true;
    }
    bool Active() const override { return active; }
    void SetThreadPriority(int priority) override { calls << QString("Priority %1").arg(priority); }
    void SetFrameHook(EncoderJob::FrameHook hook) override { hasHook = bool(hook); }

    // Events as the engine sends them.
    void Finish(int task)
    {
        emit progress(task, 100, 100);
        emit termination(task, true, MediaError{});
    }
    void End(bool finished)
    {
        // Cleared before the signal, so a slot that answers it can already call ClearTasks without
        // being refused.
        active = false;
        emit termination(-1, finished, MediaError{});
    }
    static MediaError Refusal(const QString& text, const QString& file = {}) { return MediaError{text, file, -1, {}}; }

    quint64 lastTicket = 0;
    std::set<QString> unreadable;
    bool refuseOutputs = false;
    std::vector<std::pair<QString, QString>> tasks;
    std::vector<OutputOptions> options_;
    QStringList calls;
    bool active = false;
    bool stopped = false;
    bool hasHook = false;
};

