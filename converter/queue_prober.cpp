/*
 * Runs batches of paths through MediaProbe and turns its answers into QueueProbeResult. Probe()
 * notes each batch's ticket in tickets_, and both signal handlers look it up there before passing
 * anything on. CancelAll() empties that list, which silences whatever still arrives.
 */
#include "converter/queue_prober.h"

#include "converter/queue_texts.h"
#include "media/media_probe.h"

#include <QFileInfo>

MediaQueueProber::MediaQueueProber(QObject* parent) : QueueProber(parent), probe_(new MediaProbe(this))
{
    connect(probe_, &MediaProbe::probed, this, [this](quint64 ticket, int index, const ProbeResult& r) {
        if (!tickets_.contains(ticket))
            return;
        QueueProbeResult out;
        out.path = r.path;
        out.ok = !r.error.IsError();
        out.error = r.error.Text();
        // On failure the fields below keep their defaults, 0 and false; path and error are still
        // sent.
        if (out.ok) {
            out.DurationText = DescriptionDuration(r.infoText);
            if (out.DurationText.isEmpty())
                out.DurationText = QStringLiteral("N/A");
            // An unknown duration ("N/A") counts as 0 in sizes and ranges.
            out.Duration = r.duration > 0 ? r.duration : 0;
            out.FileSize = QFileInfo(r.path).size();
            out.HasAudio = r.audioStreams > 0;
            out.HasVideo = r.videoStreams > 0;
            out.SourceWidth = r.video.width;
            out.SourceHeight = r.video.height;
        }
        emit probed(index, out);
    });
    connect(probe_, &MediaProbe::finished, this, [this](quint64 ticket) {
        if (tickets_.removeOne(ticket))
            emit finished();
    });
}

MediaQueueProber::~MediaQueueProber() = default;

void MediaQueueProber::Probe(const QStringList& paths)
{
    QVector<ProbeRequest> requests;
    for (const QString& p : paths)
        requests.append({p, 0, false, {}});
    // The ticket is known only once Probe() returns, so a signal sent from inside that call would
    // be dropped.
    tickets_.append(probe_->Probe(requests));
}

void MediaQueueProber::CancelAll()
{
    for (quint64 t : tickets_)
        probe_->Cancel(t);
    tickets_.clear();
}
