#pragma once
// MediaProbe: opens media files on worker threads and reports what they hold,
// so no window waits on a file system or a decoder.
//
// Probe() returns at once with a ticket. Each file of the batch is opened by
// its own MediaDecoder on a pool thread (several files at a time); the
// results arrive through probed() on the thread that owns the MediaProbe, in
// the order of the batch, then finished(). Cancel() drops what is still to
// come of a batch (files already being opened finish, unreported).
//
// Threads: construct, call and destroy on one thread with an event loop (the
// interface thread); the finish callback of a request runs on a pool thread
// and must only touch the result it is given. The destructor waits for the
// pool threads.
#include "media/media_decoder.h"
#include "media/media_error.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>

struct ProbeResult {
    QString path;
    MediaError error;  // set when the file could not be opened or decoded as asked

    // What MediaDecoder tells of the open file (see media_decoder.h).
    QString infoText;
    int64_t duration = -1;  // µs, -1 unknown
    int videoStreams = 0;
    int audioStreams = 0;
    MediaVideoInfo video;
    MediaAudioInfo audio;

    // Frames decoded as the request asked (may be fewer at the end of the file)
    // and the last of them as a Format_RGB32 picture with its time.
    int framesDecoded = 0;
    QImage frame;
    int64_t frameTime = -1;

    // Free for the request's finish callback (a thumbnail, say).
    QImage picture;
};

struct ProbeRequest {
    QString path;
    // Video frames to decode after opening; the last one is kept in
    // ProbeResult::frame. 0 only reads the description.
    int decodeFrames = 0;
    // True: fewer decoded frames than asked make an error ("Can not decode
    // the file").
    bool requireFrames = false;
    // Runs on the pool thread after opening and decoding, also on failure.
    std::function<void(ProbeResult&)> finish;
};

class MediaProbe : public QObject {
    Q_OBJECT
public:
    explicit MediaProbe(QObject* parent = nullptr);
    ~MediaProbe() override;

    // Starts a batch; the ticket names it in the signals (never 0).
    quint64 Probe(const QVector<ProbeRequest>& requests);
    void Cancel(quint64 ticket);
    // Waits until every batch has been reported or cancelled, delivering the
    // results meanwhile (for tests and shut-down).
    void WaitForDone();
    // Probes one file on the calling thread (for workers that need it now).
    static ProbeResult ProbeNow(const ProbeRequest& request);

signals:
    void probed(quint64 ticket, int index, const ProbeResult& result);
    void finished(quint64 ticket);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

Q_DECLARE_METATYPE(ProbeResult)
