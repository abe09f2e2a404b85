#pragma once
// A render job that runs nothing, for the run controller and dialog tests:
// the test plays its events. Outputs are reserved (created empty) as the
// engine does.
#include "watermark/job/render_job.h"

#include <QFile>
#include <set>
#include <vector>

class ScriptedJob : public TRenderJob {
public:
    int AddTask(const QString& file) override
    {
        if (unreadable.count(file)) {
            error = "Invalid data found when processing input: " + file;
            return -1;
        }
        tasks.push_back({file, QString()});
        return int(tasks.size()) - 1;
    }
    bool SetOutputFile(int task, const QString& file, const OutputOptions& options) override
    {
        if (refuseOutputs) {
            error = "Cannot create the output file " + file + ": Permission denied";
            return false;
        }
        QFile f(file);  // reserved at once, as the engine does
        if (!f.open(QIODevice::NewOnly))
            return false;
        tasks[size_t(task)].second = file;
        options_.push_back(options);
        return true;
    }
    bool RemoveTask(int task) override
    {
        tasks.erase(tasks.begin() + task);
        return true;
    }
    bool ClearTasks() override
    {
        if (active)
            return false;
        tasks.clear();
        return true;
    }
    int TaskCount() const override { return int(tasks.size()); }
    QString OutputFileOf(int task) const override
    {
        return task >= 0 && task < int(tasks.size()) ? tasks[size_t(task)].second : QString();
    }
    QString lastError() const override { return error; }
    bool Start() override
    {
        if (tasks.empty())
            return false;
        active = true;
        calls << "Start";
        return true;
    }
    void Pause() override { calls << "Pause"; }
    void Resume() override { calls << "Resume"; }
    void Stop(bool wait) override
    {
        calls << (wait ? "Stop(wait)" : "Stop");
        stopped = true;
    }
    bool Active() const override { return active; }
    void SetThreadPriority(int mode) override { calls << QString("Priority %1").arg(mode); }
    void SetFrameHook(EncoderJob::FrameHook hook) override { hasHook = bool(hook); }

    // Events as the engine sends them.
    void Finish(int task)
    {
        emit progress(task, 100, 100);
        emit termination(task, true, false, QString());
    }
    void End(bool finished)
    {
        active = false;
        emit termination(-1, finished, false, QString());
    }

    std::set<QString> unreadable;
    bool refuseOutputs = false;
    std::vector<std::pair<QString, QString>> tasks;
    std::vector<OutputOptions> options_;
    QStringList calls;
    QString error;
    bool active = false;
    bool stopped = false;
    bool hasHook = false;
};

