// The output file set through a worker (SetOutputFileAsync), and a task added
// through one (AddTaskAsync): the call returns at once, the answer arrives on
// the caller's thread, and the outcome is the same as the waiting call's: the
// file made and the task's output set (the task added), or a refusal that
// names the file.
#include "encoder_test_support.h"
#include "tests/support/test_clips.h"
#include "tests/support/media_assert.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

struct Answer {
    quint64 ticket = 0;
    int task = -2;
    MediaError error;
    Qt::HANDLE thread = nullptr;
};

// Waits (processing events) for the answer of ticket.
Answer WaitForAnswer(EncoderJob& job, quint64 ticket)
{
    Answer got;
    bool arrived = false;
    QEventLoop loop;
    QObject::connect(&job, &EncoderJob::outputFileSet, &loop,
                     [&](quint64 t, int task, const MediaError& error) {
                         if (t != ticket)
                             return;
                         got = {t, task, error, QThread::currentThreadId()};
                         arrived = true;
                         loop.quit();
                     });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(arrived);
    return got;
}

TEST(EncoderOutputCheck, AnswersOnTheCallersThreadWithTheWaitingCallsOutcome)
{
    QTemporaryDir dir;
    ClipSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 5;
    const QString clip = MakeTestClip(dir.path(), QStringLiteral("in.avi"), spec);
    const QString taken = dir.filePath(QStringLiteral("taken.avi"));
    QFile(taken).open(QIODevice::WriteOnly);

    EncoderJob job;
    const int task = job.AddTask(clip).value;
    ASSERT_GE(task, 0);

    // Refusals: the file exists; the container refuses the codec.
    OutputOptions out;
    quint64 ticket = job.SetOutputFileAsync(task, taken, out);
    ASSERT_NE(ticket, 0u);
    Answer a = WaitForAnswer(job, ticket);
    EXPECT_EQ(a.thread, QThread::currentThreadId());
    EXPECT_EQ(a.task, task);
    EXPECT_EQ(a.error.message, QStringLiteral("The output file %1 exists already").arg(taken));
    EXPECT_EQ(a.error.path, taken);

    OutputOptions refused;
    refused.audioCodec = QStringLiteral("libmp3lame");
    const QString gp = dir.filePath(QStringLiteral("out.3gp"));
    a = WaitForAnswer(job, job.SetOutputFileAsync(task, gp, refused));
    EXPECT_EQ(a.error.message, QStringLiteral("The 3gp container cannot hold libmp3lame audio"));
    EXPECT_FALSE(QFile::exists(gp));

    // Accepted: the file is there and the task has its output; a job that
    // is still checking does not start.
    const QString good = dir.filePath(QStringLiteral("out.mp4"));
    ticket = job.SetOutputFileAsync(task, good, out);
    const MediaError refusal1 = job.Start();
    EXPECT_TRUE(refusal1.IsError());
    EXPECT_EQ(refusal1.message, QStringLiteral("An output file is still being checked"));
    a = WaitForAnswer(job, ticket);
    EXPECT_EQ(a.thread, QThread::currentThreadId());
    EXPECT_FALSE(a.error.IsError()) << a.error.Text().toStdString();
    EXPECT_EQ(a.task, task);
    EXPECT_TRUE(QFile::exists(good));
    EXPECT_EQ(job.OutputOptionsOf(task).fileName, good);

    // A task that cannot take an output is answered too, queued, with ticket 0.
    EXPECT_EQ(job.SetOutputFileAsync(task, dir.filePath(QStringLiteral("again.mp4")), out), 0u);
    a = WaitForAnswer(job, 0);
    EXPECT_EQ(a.error.message, QStringLiteral("Task %1 has an output already").arg(task));
}

TEST(EncoderOutputCheck, TaskRemovedWhileCheckedTakesItsFileAlong)
{
    QTemporaryDir dir;
    ClipSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 5;
    const QString clip = MakeTestClip(dir.path(), QStringLiteral("in.avi"), spec);
    EncoderJob job;
    const int first = job.AddTask(clip).value;
    const int second = job.AddTask(clip).value;
    ASSERT_GE(second, 0);
    const QString file = dir.filePath(QStringLiteral("second.avi"));
    const quint64 ticket = job.SetOutputFileAsync(second, file, OutputOptions{});
    // The first task goes before the answer: the second moves to index 0 and keeps its answer.
    ASSERT_TRUE(Succeeded(job.RemoveTask(first)));
    Answer a = WaitForAnswer(job, ticket);
    EXPECT_FALSE(a.error.IsError()) << a.error.Text().toStdString();
    EXPECT_EQ(a.task, 0);
    EXPECT_EQ(job.OutputOptionsOf(0).fileName, file);

    // Removed while checked: an error, and no file left behind.
    const QString gone = dir.filePath(QStringLiteral("gone.avi"));
    const int t = job.AddTask(clip).value;
    const quint64 late = job.SetOutputFileAsync(t, gone, OutputOptions{});
    ASSERT_TRUE(Succeeded(job.RemoveTask(t)));
    a = WaitForAnswer(job, late);
    EXPECT_TRUE(a.error.IsError());
    EXPECT_EQ(a.task, -1);
    EXPECT_FALSE(QFile::exists(gone));
}

// A task added through a worker (AddTaskAsync): the probe's answer arrives on
// the caller's thread, the task is there only then, and a missing file is
// refused with an error naming it.
TEST(EncoderOutputCheck, TaskAddedThroughAWorkerAnswersOnTheCallersThread)
{
    QTemporaryDir dir;
    ClipSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 5;
    const QString clip = MakeTestClip(dir.path(), QStringLiteral("in.avi"), spec);
    const QString missing = dir.filePath(QStringLiteral("missing.avi"));
    EncoderJob job;
    const quint64 good = job.AddTaskAsync(clip);
    const quint64 bad = job.AddTaskAsync(missing);
    ASSERT_NE(good, 0u);
    ASSERT_NE(bad, good);
    // Nothing is added, and nothing starts, before the answers.
    EXPECT_EQ(job.TaskCount(), 0);
    EXPECT_EQ(job.Start().message, QStringLiteral("A file is still being probed"));

    // The answers may come in either order.
    std::map<quint64, Answer> answers;
    QEventLoop loop;
    QObject::connect(&job, &EncoderJob::taskAdded, &loop, [&](quint64 t, int task, const MediaError& error) {
        answers[t] = {t, task, error, QThread::currentThreadId()};
        if (answers.size() == 2)
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(answers.size(), 2u);
    const Answer& added = answers[good];
    EXPECT_EQ(added.thread, QThread::currentThreadId());
    EXPECT_TRUE(Succeeded(added.error));
    ASSERT_EQ(added.task, 0);
    ASSERT_TRUE(Succeeded(job.SetOutputFile(added.task, dir.filePath(QStringLiteral("out.avi")), OutputOptions{})));

    const Answer& refused = answers[bad];
    EXPECT_EQ(refused.thread, QThread::currentThreadId());
    EXPECT_EQ(refused.task, -1);
    EXPECT_EQ(refused.error.path, missing);
    EXPECT_TRUE(refused.error.message.contains(missing)) << refused.error.message.toStdString();
    EXPECT_EQ(job.TaskCount(), 1);
}

// A further input through a worker (AddInputFileAsync, for a join): added
// only with its answer, to the task it was asked for even when that task
// moved meanwhile; a missing file and a task that went are refused.
TEST(EncoderOutputCheck, InputAddedThroughAWorkerFollowsItsTask)
{
    QTemporaryDir dir;
    ClipSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 5;
    const QString clip = MakeTestClip(dir.path(), QStringLiteral("in.avi"), spec);
    EncoderJob job;
    ASSERT_TRUE(job.AddTask(clip).Ok());
    ASSERT_TRUE(job.AddTask(clip).Ok());
    auto wait = [&](quint64 ticket) {
        Answer a;
        QEventLoop loop;
        QObject::connect(&job, &EncoderJob::inputAdded, &loop, [&](quint64 t, int task, const MediaError& error) {
            if (t == ticket) {
                a = {t, task, error, QThread::currentThreadId()};
                loop.quit();
            }
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        return a;
    };

    const quint64 second = job.AddInputFileAsync(1, clip);
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(job.RemoveTask(0).Ok());  // the task moves to index 0
    Answer a = wait(second);
    EXPECT_EQ(a.thread, QThread::currentThreadId());
    EXPECT_TRUE(Succeeded(a.error));
    EXPECT_EQ(a.task, 0);

    const QString missing = dir.filePath(QStringLiteral("missing.avi"));
    a = wait(job.AddInputFileAsync(0, missing));
    EXPECT_TRUE(a.error.IsError());
    EXPECT_EQ(a.error.path, missing);

    const quint64 orphan = job.AddInputFileAsync(0, clip);
    ASSERT_TRUE(job.RemoveTask(0).Ok());
    a = wait(orphan);
    EXPECT_TRUE(a.error.IsError());
    EXPECT_EQ(a.task, -1);

    EXPECT_EQ(job.AddInputFileAsync(3, clip), 0u) << "no such task: refused at once";
}

}  // namespace
