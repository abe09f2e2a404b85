#pragma once
// TEncoderRenderJob: the run's job on the real engine, an EncoderJob owned by
// this object whose events it passes on.
//
// Threads: as TRenderJob.
#include "watermark/job/render_job.h"

class TEncoderRenderJob : public TRenderJob {
    Q_OBJECT
public:
    explicit TEncoderRenderJob(QObject* parent = nullptr);

    quint64 AddTaskAsync(const QString& sourceFile) override;
    quint64 SetOutputFileAsync(int task, const QString& file, const OutputOptions& options) override;
    MediaError RemoveTask(int task) override;
    MediaError ClearTasks() override;
    int TaskCount() const override;
    QString OutputFileOf(int task) const override;
    MediaError Start() override;
    void Pause() override;
    void Resume() override;
    void Stop(bool wait) override;
    bool Active() const override;
    void SetThreadPriority(int priority) override;
    void SetFrameHook(EncoderJob::FrameHook hook) override;

    EncoderJob& Engine() { return job_; }

private:
    EncoderJob job_;
};
