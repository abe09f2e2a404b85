#include "watermark/job/encoder_render_job.h"

TEncoderRenderJob::TEncoderRenderJob(QObject* parent) : TRenderJob(parent)
{
    connect(&job_, &EncoderJob::progress, this, &TRenderJob::progress);
    connect(&job_, &EncoderJob::termination, this, &TRenderJob::termination);
}

int TEncoderRenderJob::AddTask(const QString& sourceFile)
{
    return job_.AddTask(sourceFile);
}

bool TEncoderRenderJob::SetOutputFile(int task, const QString& file, const OutputOptions& options)
{
    return job_.SetOutputFile(task, file, options);
}

bool TEncoderRenderJob::RemoveTask(int task)
{
    return job_.RemoveTask(task);
}

bool TEncoderRenderJob::ClearTasks()
{
    return job_.ClearTasks();
}

int TEncoderRenderJob::TaskCount() const
{
    return job_.TaskCount();
}

QString TEncoderRenderJob::OutputFileOf(int task) const
{
    return job_.OutputOptionsOf(task).fileName;
}

QString TEncoderRenderJob::lastError() const
{
    return job_.lastError();
}

bool TEncoderRenderJob::Start()
{
    return job_.Start(1);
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

void TEncoderRenderJob::SetThreadPriority(int mode)
{
    job_.SetThreadPriority(mode);
}

void TEncoderRenderJob::SetFrameHook(EncoderJob::FrameHook hook)
{
    job_.SetFrameHook(std::move(hook), QStringLiteral("Error occurs VideoHook event: "));
}
