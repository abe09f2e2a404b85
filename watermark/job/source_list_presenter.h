#pragma once
// TSourceListPresenter: the source list of tessaline's main window without
// its widgets: adding files, folders and dropped items through a prober,
// the messages for unrecognised and repeated files, the order of the rows,
// selection, removal, "Clear" and the enabling state of the commands.
//
// Adding: each "Add Files", "Add Folder" or drop is one batch. Its entries
// are sorted out in order (a path already listed or waiting to be probed is a
// repeat; a folder's file whose extension the file dialog's filter text does
// not hold is unrecognised; the rest are probed). Probed records are
// appended as their results arrive, in the batch's order; when the batch is
// done the messages are raised (unrecognised first, then repeats) and the
// last row becomes the current one. Batches run one after another, so a
// second add waits for the first.
//
// Owns nothing but its batches; changes the document's SourceList and
// CurrentSource. Thread: interface thread (the prober reports there).
#include "watermark/job/main_enabling.h"
#include "watermark/job/source_probe.h"
#include "watermark/job/tessaline_document.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <deque>

class TSourceListPresenter : public QObject {
    Q_OBJECT
public:
    TSourceListPresenter(TessalineDocument& doc, TSourceProber& prober, QObject* parent = nullptr);
    ~TSourceListPresenter() override;

    // The open dialog's filter in Qt's form, and the entry chosen at first.
    static QString DialogFilter();
    static QString InitialFilter();
    // True when the lower-cased extension, dot included, occurs in the
    // lower-cased filter text (a name without a dot has none and fails).
    static bool KnownExtension(const QString& path);
    // The files of a folder, as "Add Folder" walks them: not its subfolders,
    // no names starting with "."; sorted by name regardless of case, as a
    // file manager lists them.
    static QStringList FolderFiles(const QString& folder);

    // The listing of a message: two line breaks, then one path a line; at
    // most nine paths, a tenth adds "......".
    static QString Listing(const QStringList& paths);
    // The messages of a batch; empty when the list is empty.
    static QString UnrecognisedMessage(const QStringList& paths);
    static QString RepeatMessage(const QStringList& paths);

    void AddFiles(const QStringList& paths);
    void AddFolder(const QString& folder);
    // Dropped items: files as "Add Files" takes them, folders as "Add
    // Folder" walks them, one batch and one pair of messages.
    void AddDropped(const QStringList& paths);
    // Drops every batch not yet done (closing, "Clear").
    void CancelAdding();
    bool IsAdding() const { return !batches_.empty(); }

    // Makes row current when it exists and is not already; true when the
    // current row changed (the preview is then told to stop).
    bool Select(int row);
    void RemoveCurrent();
    void Clear();

    TListState State() const { return state_; }
    TMainEnabling Enabling() const { return EnablingFor(state_); }

signals:
    void rowsChanged();                // rows appended or removed
    void currentChanged(int row);      // −1: none
    void stopPreview();                // the preview must stop (and hide)
    void enablingChanged();
    void progress(int done, int total); // of the batches under way; total 0: idle
    void tips(const QString& text);    // a message for the user ("Tips")
    void addingFinished();             // every batch is done

private:
    enum class EntryKind { Probe, Repeat, Unknown };
    struct Entry {
        QString path;
        EntryKind kind;
        bool failed = false; // a probed file that is unrecognised
    };
    struct Batch {
        std::vector<Entry> entries;
        std::vector<int> probed; // entry index of each probed path, in order
        quint64 ticket = 0;
    };

    void Enqueue(Batch batch);
    void AddEntry(Batch& batch, const QString& path, bool checkExtension);
    void StartNext();
    void OnProbed(quint64 ticket, int index, const TProbeOutcome& outcome);
    void OnFinished(quint64 ticket);
    void SetState(TListState state);
    bool Listed(const QString& path) const;

    TessalineDocument& doc_;
    TSourceProber& prober_;
    std::deque<Batch> batches_; // front is the one being probed
    QSet<QString> pending_;     // paths waiting to be probed
    int done_ = 0, total_ = 0;
    TListState state_ = TListState::Startup;
};
