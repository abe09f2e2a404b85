/*
 * Runs the render job on the EncoderJob held in job_: calls are handed straight to it, and four of
 * its signals are sent out again as the base class's own. Nothing is checked or remembered here,
 * so the order of calls, the waiting and the errors are the engine's.
 */
#include "watermark/job/encoder_render_job.h"

TEncoderRenderJob::TEncoderRenderJob(QObject* parent) : TRenderJob(parent)
{
    connect(&job_, &EncoderJob::progress, this, &TRenderJob::progress);
    connect(&job_, &EncoderJob::termination, this, &TRenderJob::termination);
    connect(&job_, &EncoderJob::taskAdded, this, &TRenderJob::taskAdded);
    connect(&job_, &EncoderJob::outputFileSet, this, &TRenderJob::outputFileSet);
}

quint64 TEncoderRenderJob::AddTaskAsync(const QString& sourceFile)
{
    return job_.AddTaskAsync(sourceFile);
}

quint64 TEncoderRenderJob::SetOutputFileAsync(int task, const QString& file, const OutputOptions& options)
{
    return job_.SetOutputFileAsync(task, file, options);
}

MediaError TEncoderRenderJob::RemoveTask(int task)
{
    return job_.RemoveTask(task);
}

MediaError TEncoderRenderJob::ClearTasks()
{
    return job_.ClearTasks();
}

int TEncoderRenderJob::TaskCount() const
{
    return job_.TaskCount();
}

QString TEncoderRenderJob::OutputFileOf(int task) const
{
    // The engine gives the task's options as a whole; only the file name is passed on.
    return job_.OutputOptionsOf(task).fileName;
}

MediaError TEncoderRenderJob::Start()
{
    return job_.Start();
}

void TEncoderRenderJob::Pause()
{
    job_.Pause();
}

void TEncoderRenderJob::Resume()
{
    job_.Resume();
}

void TEncoderRenderJob::Stop(bool wait)
{
    job_.Stop(wait);
}

bool TEncoderRenderJob::Active() const
{
    return job_.Active();
}

void TEncoderRenderJob::SetThreadPriority(int priority)
{
    job_.SetThreadPriority(priority);
}

void TEncoderRenderJob::SetFrameHook(EncoderJob::FrameHook hook)
{
    // The hook came by value, so it can be moved on; the text goes along as the second argument.
    job_.SetFrameHook(std::move(hook), QStringLiteral("Error occurs VideoHook event: "));
}
