#pragma once
// TRenderJob: what the watermarking run asks of the encoder job, as a small
// interface, so the run controller can be tested without encoding video.
// TEncoderRenderJob (encoder_render_job.h) is the real one over EncoderJob.
//
// Threads: every method on the interface thread; the signals arrive there.
// The frame hook runs on the job's worker thread.
#include "media/encoder_job.h"
#include "media/output_options.h"

#include <QObject>
#include <QString>

class TRenderJob : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // As EncoderJob: what can fail returns the engine's error record, whose
    // message is the text the run shows.
    //
    // Queuing never waits on a file system or an encoder: each call returns
    // a ticket at once and its answer arrives later on the interface thread.
    //
    // A task reading the source: taskAdded(ticket, task, error) with the new
    // task's index (tasks are appended as answers arrive), or -1 and why.
    virtual quint64 AddTaskAsync(const QString& sourceFile) = 0;
    // The task's output, checked against the encoders and created (the file
    // is never replaced): outputFileSet(ticket, task, error).
    virtual quint64 SetOutputFileAsync(int task, const QString& file, const OutputOptions& options) = 0;
    virtual MediaError RemoveTask(int task) = 0;
    virtual MediaError ClearTasks() = 0;
    virtual int TaskCount() const = 0;
    // The output file name of a task (output 0).
    virtual QString OutputFileOf(int task) const = 0;

    // Runs the tasks one after another on worker threads; an error when there
    // is nothing to run or it runs already.
    virtual MediaError Start() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Ends the running task and starts no other; with wait, once it has ended.
    virtual void Stop(bool wait) = 0;
    // From Start until every task has ended, paused included.
    virtual bool Active() const = 0;
    virtual void SetThreadPriority(int priority) = 0;
    virtual void SetFrameHook(EncoderJob::FrameHook hook) = 0;

signals:
    void taskAdded(quint64 ticket, int task, const MediaError& error);
    void outputFileSet(quint64 ticket, int task, const MediaError& error);
    void progress(int task, qint64 position, qint64 total);
    // task -1: every task has ended (finished false when stopped); error:
    // why the task failed (empty when it did not).
    void termination(int task, bool finished, const MediaError& error);
};
