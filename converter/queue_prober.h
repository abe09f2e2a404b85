#pragma once
// QueueProber: what the queue asks of the media engine when files are added:
// open each file on a worker and tell what it holds. Results arrive on the
// interface thread, in the order of the batch, then finished(); a file that
// cannot be opened comes back with ok false and its error text.
//
// The queue works through this interface so its tests need no real media;
// MediaQueueProber is the engine's.
//
// Thread: interface thread (signals arrive there).
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

struct QueueProbeResult {
    QString path;
    bool ok = false;
    QString error;           // why the file could not be opened
    QString DurationText;    // "00:01:05.320" or "N/A"
    int64_t Duration = 0;    // µs; 0 when unknown
    int64_t FileSize = 0;    // bytes
    bool HasAudio = false;
    bool HasVideo = false;
    int SourceWidth = 0;
    int SourceHeight = 0;
};

class QueueProber : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts a batch; its results follow through probed() and finished().
    virtual void Probe(const QStringList& paths) = 0;
    // Drops what is still to come of every batch (no more signals of them).
    virtual void CancelAll() = 0;

signals:
    void probed(int index, const QueueProbeResult& result);
    void finished();
};

// The engine's prober (MediaProbe: files opened on pool threads).
class MediaQueueProber : public QueueProber {
    Q_OBJECT
public:
    explicit MediaQueueProber(QObject* parent = nullptr);
    ~MediaQueueProber() override;
    void Probe(const QStringList& paths) override;
    void CancelAll() override;

private:
    class MediaProbe* probe_;
    QList<quint64> tickets_;
};
