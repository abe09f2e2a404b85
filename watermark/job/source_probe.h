#pragma once
// Turning a probed file into a source record (TList_item), and the prober
// the source list presenter asks to open files.
//
// The rules: a file that cannot be opened or yields no decoded frame is
// unrecognised; so is a file whose "Duration: " reads "00:00:00.040" (one
// frame, such as a still picture) and one whose duration is unknown ("N/A"
// or not above 0): every later step (list, slider, editors, the run's
// progress) divides by the duration, and measuring it would mean decoding the
// whole file before it can be listed.
//
// Threads: the free functions are pure (any thread). A TSourceProber lives on
// the interface thread; its results arrive there, in the order asked.
#include "media/media_probe.h"
#include "services/media_info_text.h" // InfoLabel, InfoValue, FrameRateFigure
#include "watermark/job/list_item.h"

#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The 78 × 58 thumbnail: the picture shrunk to fit, centred on black.
QImage MakeThumbnail(const QImage& frame);

// The record of a probed file, or nothing when it is unrecognised (see
// above). Selected is false; the thumbnail is made from result.picture when
// set, else from result.frame.
std::optional<TList_item> MakeListItem(const ProbeResult& result);

// The outcome of probing one file.
struct TProbeOutcome {
    QString path;
    std::optional<TList_item> item; // nothing: unrecognised
};
Q_DECLARE_METATYPE(TProbeOutcome)

// Opens files for the source list, off the interface thread. The real one
// (TMediaSourceProber) uses MediaProbe; tests may give their own.
class TSourceProber : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts probing `paths`; returns a ticket (never 0). probed() comes once
    // per path in the order given, then finished().
    virtual quint64 Probe(const QStringList& paths) = 0;
    // Drops what is still to come of a batch.
    virtual void Cancel(quint64 ticket) = 0;

signals:
    void probed(quint64 ticket, int index, const TProbeOutcome& outcome);
    void finished(quint64 ticket);
};

// The prober on the media engine: each file is opened on a pool thread, two
// frames decoded (the thumbnail shows the second, as the first of some
// files is black), the thumbnail and the record made there.
class TMediaSourceProber : public TSourceProber {
    Q_OBJECT
public:
    explicit TMediaSourceProber(QObject* parent = nullptr);
    quint64 Probe(const QStringList& paths) override;
    void Cancel(quint64 ticket) override;
    // Waits until every batch was reported (tests, shut-down).
    void WaitForDone() { probe_.WaitForDone(); }

private:
    MediaProbe probe_;
};
