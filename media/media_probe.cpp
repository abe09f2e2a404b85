/*
 * Probes batches of files on a private thread pool and hands the results back in request order.
 * Each request becomes one pool task that runs ProbeNow() and posts its result to the thread
 * owning the MediaProbe. There the result is parked in the batch until all earlier ones have been
 * reported. Tasks and posted events share ownership of their batch, so it outlives its removal
 * from the map; the cancelled flag tells them to stop.
 */
#include "media/media_probe.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>

struct MediaProbe::Shared {
    struct Batch {
        // Atomic because pool threads read it while the owning thread sets it.
        std::atomic<bool> cancelled{false};
        // One slot per request, filled in whatever order the files finish and emptied once
        // reported.
        std::vector<std::optional<ProbeResult>> results;  // interface thread only
        int next = 0;                                      // next index to report
    };
    QThreadPool pool;
    std::map<quint64, std::shared_ptr<Batch>> batches;  // interface thread only
    quint64 lastTicket = 0;
};

MediaProbe::MediaProbe(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>())
{
    qRegisterMetaType<ProbeResult>();
    qRegisterMetaType<MediaError>();
    // Opening is mostly waiting on the disk and the demuxer's probing; a few
    // files at a time keep the disk busy without starving the player.
    shared_->pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 6));
}

MediaProbe::~MediaProbe()
{
    // Flagging the batches first lets tasks that have not started return at once, so the wait
    // covers only files already being opened.
    for (auto& [ticket, batch] : shared_->batches)
        batch->cancelled = true;
    shared_->pool.waitForDone();
}

ProbeResult MediaProbe::ProbeNow(const ProbeRequest& request)
{
    ProbeResult r;
    r.path = request.path;
    MediaDecoder decoder;
    if (MediaError e = decoder.Open(request.path); e.IsError()) {
        r.error = std::move(e);
        r.error.path = request.path;
    } else {
        r.infoText = decoder.InfoText();
        r.duration = decoder.Duration();
        r.videoStreams = decoder.VideoStreamCount();
        r.audioStreams = decoder.AudioStreamCount();
        r.video = decoder.VideoInfo();
        r.audio = decoder.AudioInfo();
        // Ends at the requested count, at the end of the file or at a decoding failure; only
        // requireFrames turns a short count into an error.
        while (r.framesDecoded < request.decodeFrames && decoder.DecodeNextFrame())
            ++r.framesDecoded;
        if (r.framesDecoded > 0) {
            r.frame = decoder.FrameImage(QImage::Format_RGB32);
            r.frameTime = decoder.FrameTime();
        }
        if (request.requireFrames && r.framesDecoded < request.decodeFrames)
            r.error = MediaError{QStringLiteral("Can not decode the file"), request.path, r.framesDecoded, {}};
    }
    // Runs before the result is returned, so what the callback stores in it travels with the
    // report.
    if (request.finish)
        request.finish(r);
    return r;
}

quint64 MediaProbe::Probe(const QVector<ProbeRequest>& requests)
{
    const quint64 ticket = ++shared_->lastTicket;
    auto batch = std::make_shared<Shared::Batch>();
    batch->results.resize(size_t(requests.size()));
    shared_->batches[ticket] = batch;
    if (requests.isEmpty()) {
        shared_->batches.erase(ticket);
        // Queued, so the caller holds the ticket before finished() names it.
        QMetaObject::invokeMethod(this, [this, ticket] { emit finished(ticket); }, Qt::QueuedConnection);
        return ticket;
    }
    for (int i = 0; i < requests.size(); ++i) {
        shared_->pool.start([this, batch, ticket, i, request = requests[i]] {
            if (batch->cancelled)
                return;
            ProbeResult result = ProbeNow(request);
            if (batch->cancelled)
                return;
            // The destructor waits for this thread, so the object is alive
            // here; an event still queued when it goes is dropped with it.
            QMetaObject::invokeMethod(
                this,
                [this, batch, ticket, i, result = std::move(result)]() mutable {
                    if (batch->cancelled)
                        return;
                    batch->results[size_t(i)] = std::move(result);
                    // Reports the unbroken run from next onwards: if file 1 finishes before file
                    // 0, it waits in its slot, and the arrival of 0 reports both.
                    while (batch->next < int(batch->results.size()) && batch->results[size_t(batch->next)]) {
                        const int index = batch->next++;
                        ProbeResult ready = std::move(*batch->results[size_t(index)]);
                        batch->results[size_t(index)].reset();
                        emit probed(ticket, index, ready);
                        if (batch->cancelled)  // a receiver cancelled the batch
                            return;
                    }
                    if (batch->next == int(batch->results.size())) {
                        shared_->batches.erase(ticket);
                        emit finished(ticket);
                    }
                },
                Qt::QueuedConnection);
        });
    }
    return ticket;
}

void MediaProbe::Cancel(quint64 ticket)
{
    auto it = shared_->batches.find(ticket);
    if (it == shared_->batches.end())
        return;
    // The flag stops tasks and events that still hold the batch; once it is set, finished() is not
    // raised for this ticket either.
    it->second->cancelled = true;
    shared_->batches.erase(it);
}

void MediaProbe::WaitForDone()
{
    while (!shared_->batches.empty()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!shared_->batches.empty())
            QThread::msleep(1);
    }
    // Cancelled batches have left the map while their tasks may still run, so the pool is waited
    // for separately.
    shared_->pool.waitForDone();
    QCoreApplication::processEvents();
}
