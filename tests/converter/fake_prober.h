#pragma once
// A prober for the queue's tests: answers from a table of made-up files, in
// batch order, on the next turns of the event loop, as the engine's does.
#include "converter/queue_prober.h"

#include <QCoreApplication>
#include <QHash>
#include <QTimer>

class FakeProber : public QueueProber {
public:
    QHash<QString, QueueProbeResult> files;  // unknown paths fail to open
    int batches = 0;

    void Add(const QString& path, int64_t duration, bool video, bool audio, int width = 640, int height = 480)
    {
        QueueProbeResult r;
        r.path = path;
        r.ok = true;
        r.Duration = duration;
        r.DurationText = QStringLiteral("00:01:00.000");
        r.FileSize = 12939428;
        r.HasVideo = video;
        r.HasAudio = audio;
        r.SourceWidth = video ? width : 0;
        r.SourceHeight = video ? height : 0;
        files.insert(path, r);
    }

    void Probe(const QStringList& paths) override
    {
        ++batches;
        const int generation = generation_;
        for (int k = 0; k < paths.size(); ++k) {
            QueueProbeResult r = files.value(paths[k]);
            if (!files.contains(paths[k])) {
                r.path = paths[k];
                r.error = QStringLiteral("Can not open the file");
            }
            QTimer::singleShot(0, this, [this, k, r, generation] {
                if (generation == generation_)
                    emit probed(k, r);
            });
        }
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == generation_)
                emit finished();
        });
    }
    void CancelAll() override { ++generation_; }

private:
    int generation_ = 0;
};
