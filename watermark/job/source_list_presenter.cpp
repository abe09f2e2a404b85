/*
 * Sorts each add request into repeats, unknown extensions and files to probe, then feeds the
 * resulting batches one at a time to the prober. Enqueue starts the first batch, OnProbed appends
 * records to the document as they arrive, and OnFinished closes the batch, reports, moves the
 * selection and calls StartNext for the next one. The queue, the pending paths and the progress
 * counters describe one state, so CancelAdding resets them together. Selection, removal and
 * clearing edit the same document list and tell the views through signals.
 */
#include "watermark/job/source_list_presenter.h"

#include "services/path_text.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The open dialog's entries: a name and its patterns.
struct FilterEntry {
    const char* name;
    const char* patterns;
};
constexpr FilterEntry Filters[] = {
    {"AVI", "*.avi;*.avm;*.avs"},
    {"MPEG", "*.mpg;*.mpeg;*.m1v;*.mp2;*.DAT"},
    {"Windows Media", "*.wmv;*.wm;*.asf"},
    {"DVD", "*.vob"},
    {"MicroSoft TV", "*.dvr-ms"},
    {"RealMedia", "*.rm;*.rmvb"},
    {"Flash Video", "*.flv;*.swf"},
    {"QuickTime", "*.mov"},
    {"Other Video Files", "*.mp4;*.3gp;*.mkv;*.ogm;*.ts;*.tp;*.ifo;*.nsv;*.m2ts;*.mts"},
    {"All Supported Video Files ",
     "*.AVI;*.AVM;*.ASF;*.WMV;*.AVS;*.FLV;*.SWF;*.MKV;*.MOV;*.3GP;*.MP4;*.MPG;*.MPEG;*.DAT;*.OGM;*.VOB;"
     "*.RM;*.RMVB;*.TS;*.TP;*.IFO;*.NSV;*.M2TS;*.MTS"},
    {"All Files", "*.*"},
};

QString FilterName(const FilterEntry& f)
{
    return QString::fromLatin1(f.name) + QLatin1Char(' ') + QString::fromLatin1(f.patterns);
}

// The text "Add Folder" looks extensions up in: every entry's name and mask.
const QString& LowerFilterText()
{
    static const QString text = [] {
        QString t;
        for (const FilterEntry& f : Filters)
            t += FilterName(f) + QLatin1Char('|') + QString::fromLatin1(f.patterns) + QLatin1Char('|');
        // Patterns mix cases ("*.DAT" beside "*.mpg"), so the text is lowered here and
        // KnownExtension lowers the extension it looks up.
        return t.toLower();
    }();
    return text;
}

} // namespace

TSourceListPresenter::TSourceListPresenter(TessalineDocument& doc, TSourceProber& prober, QObject* parent)
    : QObject(parent), doc_(doc), prober_(prober)
{
    connect(&prober_, &TSourceProber::probed, this, &TSourceListPresenter::OnProbed);
    connect(&prober_, &TSourceProber::finished, this, &TSourceListPresenter::OnFinished);
}

TSourceListPresenter::~TSourceListPresenter()
{
    CancelAdding();
}

QString TSourceListPresenter::DialogFilter()
{
    QStringList parts;
    for (const FilterEntry& f : Filters) {
        QString patterns = QString::fromLatin1(f.patterns);
        // Qt separates patterns by blanks and entries by ";;", so "*.avi;*.avm;*.avs" becomes "AVI
        // (*.avi *.avm *.avs)". The name is trimmed because one of them ends in a blank.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        parts << QString::fromLatin1(f.name).trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return parts.join(QStringLiteral(";;"));
}

QString TSourceListPresenter::InitialFilter()
{
    // Index 9 is the "All Supported Video Files " entry; inserting or reordering entries in
    // Filters means changing it. The text must be built exactly as DialogFilter builds it, or it
    // would match no entry of the dialog.
    const FilterEntry& all = Filters[9];
    QString patterns = QString::fromLatin1(all.patterns);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return QString::fromLatin1(all.name).trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

bool TSourceListPresenter::KnownExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Only the last dot counts: "trip.day1.MKV" is looked up as ".mkv".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return LowerFilterText().contains(name.mid(dot).toLower());
}

QStringList TSourceListPresenter::FolderFiles(const QString& folder)
{
    const QString base = IncludeTrailingSlash(folder);
    QStringList files;
    for (const QString& name : QDir(base).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        // Windows does not treat names with a leading dot as hidden, so QDir would list them there
        // without this test.
        if (!name.startsWith(QLatin1Char('.')))
            files << base + name;
    }
    return files;
}

QString TSourceListPresenter::Listing(const QStringList& paths)
{
    QString text = QStringLiteral("\n\n");
    for (int i = 0; i < paths.size() && i < 10; ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += i < 9 ? paths[i] : QStringLiteral("......");
    }
    return text;
}

QString TSourceListPresenter::UnrecognisedMessage(const QStringList& paths)
{
    if (paths.isEmpty())
        return {};
    if (paths.size() == 1)
        return QStringLiteral("Tessaline does not recognizing file: ") + QString::number(1) + Listing(paths);
    // The number is that of the whole list even when Listing cuts it short: twelve files read
    // "(12):" above nine paths and the dots.
    return QStringLiteral("Tessaline does not recognizing files (") + QString::number(paths.size())
           + QStringLiteral("):") + Listing(paths);
}

QString TSourceListPresenter::RepeatMessage(const QStringList& paths)
{
    if (paths.isEmpty())
        return {};
    if (paths.size() == 1)
        return QStringLiteral("Below file can not be added again :") + Listing(paths);
    return QStringLiteral("Below files can not be added again (") + QString::number(paths.size())
           + QStringLiteral("):") + Listing(paths);
}

bool TSourceListPresenter::Listed(const QString& path) const
{
    // Paths are compared exactly, case included. Checking pending_ as well catches a path given
    // twice in one batch or again in a later one, before its record exists.
    if (pending_.contains(path))
        return true;
    for (const TList_item& item : doc_.SourceList)
        if (item.FileName == path)
            return true;
    return false;
}

void TSourceListPresenter::AddEntry(Batch& batch, const QString& path, bool checkExtension)
{
    if (Listed(path)) {
        batch.entries.push_back({path, EntryKind::Repeat});
    } else if (checkExtension && !KnownExtension(path)) {
        batch.entries.push_back({path, EntryKind::Unknown});
    } else {
        // Remembers the entry's position before it is appended. With entries probe, repeat, probe
        // the list is {0, 2}, so the prober's index 1 leads OnProbed back to entry 2.
        batch.probed.push_back(static_cast<int>(batch.entries.size()));
        batch.entries.push_back({path, EntryKind::Probe});
        pending_.insert(path);
    }
}

void TSourceListPresenter::AddFiles(const QStringList& paths)
{
    Batch batch;
    // Files named one by one skip the extension test; whether they can be used is left to the
    // probe.
    for (const QString& path : paths)
        AddEntry(batch, path, false);
    Enqueue(std::move(batch));
}

void TSourceListPresenter::AddFolder(const QString& folder)
{
    Batch batch;
    for (const QString& path : FolderFiles(folder))
        AddEntry(batch, path, true);
    Enqueue(std::move(batch));
}

void TSourceListPresenter::AddDropped(const QStringList& paths)
{
    Batch batch;
    for (const QString& path : paths) {
        // A dropped folder's files go through the extension test, while files dropped directly do
        // not.
        if (QFileInfo(path).isDir()) {
            for (const QString& file : FolderFiles(path))
                AddEntry(batch, file, true);
        } else {
            AddEntry(batch, path, false);
        }
    }
    Enqueue(std::move(batch));
}

void TSourceListPresenter::Enqueue(Batch batch)
{
    if (batch.entries.empty())
        return;
    total_ += static_cast<int>(batch.probed.size());
    batches_.push_back(std::move(batch));
    // A size of 1 means nothing was running, so this batch must be started here. Otherwise
    // OnFinished of the batch before it leads to it, and only the larger total is shown now.
    if (batches_.size() == 1)
        StartNext();
    else
        emit progress(done_, total_);
}

void TSourceListPresenter::StartNext()
{
    if (batches_.empty()) {
        done_ = total_ = 0;
        emit progress(0, 0);
        emit addingFinished();
        return;
    }
    Batch& batch = batches_.front();
    emit progress(done_, total_);
    // With nothing to probe no report would ever come, so the batch is finished directly. Its
    // ticket is still 0, which is the value OnFinished compares with.
    if (batch.probed.empty()) {
        OnFinished(0);
        return;
    }
    QStringList paths;
    for (int index : batch.probed)
        paths << batch.entries[index].path;
    // The ticket is known only once Probe returns; a report delivered during the call would meet
    // ticket 0 and be dropped.
    batch.ticket = prober_.Probe(paths);
}

void TSourceListPresenter::OnProbed(quint64 ticket, int index, const TProbeOutcome& outcome)
{
    // Ignores reports of a cancelled batch, whose ticket no longer matches the front, and indexes
    // outside the probed list.
    if (batches_.empty() || batches_.front().ticket != ticket || index < 0
        || index >= static_cast<int>(batches_.front().probed.size()))
        return;
    Entry& entry = batches_.front().entries[batches_.front().probed[index]];
    // From here a good file is found through SourceList instead, and a failed one may be added
    // again.
    pending_.remove(entry.path);
    ++done_;
    if (outcome.item) {
        doc_.SourceList.push_back(*outcome.item);
        doc_.SourceList.back().Selected = false;
        emit rowsChanged();
    } else {
        entry.failed = true;
    }
    emit progress(done_, total_);
}

void TSourceListPresenter::OnFinished(quint64 ticket)
{
    if (batches_.empty() || batches_.front().ticket != ticket)
        return;
    // The batch is taken off the queue before any signal goes out, so IsAdding() already tells
    // whether others are waiting.
    Batch batch = std::move(batches_.front());
    batches_.pop_front();

    QStringList unrecognised, repeats;
    for (const Entry& e : batch.entries) {
        if (e.kind == EntryKind::Repeat)
            repeats << e.path;
        else if (e.kind == EntryKind::Unknown || e.failed)
            unrecognised << e.path;
        pending_.remove(e.path); // a file the prober never reported
    }
    if (batches_.empty()) {
        // Adding is over before the messages wait for the user: no busy
        // pointer or progress bar behind them.
        done_ = total_ = 0;
        emit progress(0, 0);
    }
    if (!unrecognised.isEmpty())
        emit tips(UnrecognisedMessage(unrecognised));
    if (!repeats.isEmpty())
        emit tips(RepeatMessage(repeats));

    // This also runs for a batch that added nothing: with five rows and row 1 current, a batch of
    // repeats still moves to row 4. If the last row is current already, the preview is left alone.
    const int count = static_cast<int>(doc_.SourceList.size());
    if (count > 0 && doc_.CurrentSource != count - 1) {
        for (TList_item& item : doc_.SourceList)
            item.Selected = false;
        doc_.SourceList.back().Selected = true;
        doc_.CurrentSource = count - 1;
        emit stopPreview();
        emit currentChanged(doc_.CurrentSource);
    }
    if (count > 0)
        SetState(TListState::SourceSelected);
    // Starts the next batch or, with none left, emits addingFinished.
    StartNext();
}

void TSourceListPresenter::CancelAdding()
{
    if (batches_.empty())
        return;
    // Only the front batch can have been handed to the prober, and a ticket of 0 means that it was
    // not.
    if (batches_.front().ticket != 0)
        prober_.Cancel(batches_.front().ticket);
    batches_.clear();
    pending_.clear();
    done_ = total_ = 0;
    emit progress(0, 0);
    emit addingFinished();
}

bool TSourceListPresenter::Select(int row)
{
    // Choosing the current row again returns early, so a running preview is not stopped by it.
    if (row < 0 || row >= static_cast<int>(doc_.SourceList.size()) || row == doc_.CurrentSource)
        return false;
    // Every flag is cleared first so that just the new row is marked, in step with CurrentSource.
    for (TList_item& item : doc_.SourceList)
        item.Selected = false;
    doc_.SourceList[row].Selected = true;
    doc_.CurrentSource = row;
    emit stopPreview();
    emit currentChanged(row);
    SetState(TListState::SourceSelected);
    return true;
}

void TSourceListPresenter::RemoveCurrent()
{
    const int row = doc_.CurrentSource;
    if (row < 0 || row >= static_cast<int>(doc_.SourceList.size()))
        return;
    // The preview is told to stop while the record is still in the list.
    emit stopPreview();
    doc_.SourceList.erase(doc_.SourceList.begin() + row);
    const int count = static_cast<int>(doc_.SourceList.size());
    if (count > 0) {
        // The row number stays, so the following file becomes current; removing the last row steps
        // back. Removing row 2 of three leaves two, and min(2, 1) selects row 1.
        doc_.CurrentSource = std::min(row, count - 1);
        doc_.SourceList[doc_.CurrentSource].Selected = true;
        SetState(TListState::SourceSelected);
    } else {
        doc_.CurrentSource = -1;
        SetState(TListState::EmptyAfterRemove);
    }
    emit rowsChanged();
    emit currentChanged(doc_.CurrentSource);
}

void TSourceListPresenter::Clear()
{
    // Adding is cancelled first; otherwise results still to come would be appended to the emptied
    // list.
    CancelAdding();
    emit stopPreview();
    doc_.SourceList.clear();
    doc_.CurrentSource = -1;
    SetState(TListState::EmptyAfterClear);
    emit rowsChanged();
    emit currentChanged(-1);
}

void TSourceListPresenter::SetState(TListState state)
{
    // The signal goes out even when the state is the same as before.
    state_ = state;
    emit enablingChanged();
}
