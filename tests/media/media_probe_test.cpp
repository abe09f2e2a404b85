/*
 * Runs batches of probe requests and checks how their answers come back. Each batch has a ticket,
 * and Collect gathers only the signals that carry it, so two batches can share one MediaProbe.
 * WaitForDone must deliver all outstanding results before it returns, since the tests read what
 * was collected right after it. One test covers order, thread and a bad file among good ones; the
 * other covers cancelling and an empty batch.
 */
#include "media/media_probe.h"
#include "tests/support/test_clips.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The two vectors grow together, so threads[i] is the thread on which results[i] was delivered.
struct Collected {
    std::vector<std::pair<int, ProbeResult>> results;
    std::vector<Qt::HANDLE> threads;
    bool finished = false;
};

// Has to be called after Probe, which hands out the ticket, so it relies on no result being
// signalled before Probe returns. The caller must keep out alive as long as the probe can emit,
// because the handlers hold a reference to it.
void Collect(MediaProbe& probe, quint64 ticket, Collected& out)
{
    QObject::connect(&probe, &MediaProbe::probed, &probe, [&out, ticket](quint64 t, int index, const ProbeResult& r) {
        if (t == ticket) {
            out.results.emplace_back(index, r);
            out.threads.push_back(QThread::currentThreadId());
        }
    });
    QObject::connect(&probe, &MediaProbe::finished, &probe, [&out, ticket](quint64 t) {
        if (t == ticket)
            out.finished = true;
    });
}

}  // namespace

TEST(MediaProbe, AnswersInBatchOrderOnTheCallersThreadWithErrorsForBadFiles)
{
    QTemporaryDir dir;
    ClipSpec small;
    small.width = 64;
    small.height = 48;
    small.frames = 10;
    std::vector<QString> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(MakeTestClip(dir.path(), QStringLiteral("c%1.mp4").arg(i), small));
    QFile garbage(dir.filePath(QStringLiteral("bad.avi")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    // The bad file becomes request 2 of 7, between good ones, so a failure that stops or shifts
    // the batch shows in the later answers.
    paths.insert(paths.begin() + 2, garbage.fileName());

    MediaProbe probe;
    QVector<ProbeRequest> requests;
    for (const QString& p : paths)
        requests.push_back(ProbeRequest{p, 2, true, [](ProbeResult& r) {
                                            // The callback also has to cope with a file that gave
                                            // no frame, so it scales only when there is one.
                                            if (!r.frame.isNull())
                                                r.picture = r.frame.scaled(8, 6);
                                        }});
    Collected got;
    const quint64 ticket = probe.Probe(requests);
    Collect(probe, ticket, got);
    probe.WaitForDone();

    ASSERT_TRUE(got.finished);
    // Equal sizes are asserted first because the loop indexes paths by the position of the result.
    ASSERT_EQ(got.results.size(), paths.size());
    for (size_t i = 0; i < got.results.size(); ++i) {
        EXPECT_EQ(got.results[i].first, int(i));
        const ProbeResult& r = got.results[i].second;
        EXPECT_EQ(r.path, paths[i]);
        EXPECT_EQ(got.threads[i], QThread::currentThreadId());
        if (i == 2) {
            EXPECT_TRUE(r.error.IsError());
            EXPECT_EQ(r.error.path, paths[i]);
        } else {
            EXPECT_FALSE(r.error.IsError()) << r.error.Text().toStdString();
            EXPECT_EQ(r.video.width, 64);
            // The clip has 10 frames and the request asked for 2, so decoding must stop at the
            // limit.
            EXPECT_EQ(r.framesDecoded, 2);
            EXPECT_EQ(r.frame.format(), QImage::Format_RGB32);
            EXPECT_EQ(r.picture.size(), QSize(8, 6));
            EXPECT_TRUE(r.infoText.contains(QStringLiteral("Duration: ")));
        }
    }
}

TEST(MediaProbe, ACancelledBatchReportsNothingMoreAndAnEmptyBatchFinishes)
{
    QTemporaryDir dir;
    ClipSpec small;
    small.width = 32;
    small.height = 32;
    small.frames = 5;
    const QString clip = MakeTestClip(dir.path(), QStringLiteral("a.avi"), small);
    MediaProbe probe;
    Collected cancelled, empty;
    const quint64 t1 = probe.Probe(QVector<ProbeRequest>(20, ProbeRequest{clip, 1, true, {}}));
    Collect(probe, t1, cancelled);
    // Cancelled before this thread waits, so results that a worker may already have ready must be
    // dropped too, along with the finished signal.
    probe.Cancel(t1);
    // With no request there is no last result to trigger the end, so finished must be signalled
    // separately.
    const quint64 t2 = probe.Probe({});
    Collect(probe, t2, empty);
    probe.WaitForDone();
    EXPECT_TRUE(cancelled.results.empty());
    EXPECT_FALSE(cancelled.finished);
    EXPECT_TRUE(empty.finished);
    EXPECT_NE(t1, t2);
}
