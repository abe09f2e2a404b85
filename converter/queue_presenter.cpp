/*
 * Carries out the user's actions on the queue and reports what the views have to update. Adding
 * runs as a chain: AddFiles stores a list, StartNextBatch gives it to the prober, OnProbed turns
 * good results into entries, and OnBatchFinished starts the next list or ends the run. Profiles,
 * edits and removal work on the selected rows in tree order, where the first one decides which
 * entry is edited. The document's Refreshing flag mutes entrySelected during bulk changes; code
 * that raises it for a while puts the former value back.
 */
#include "converter/queue_presenter.h"

#include "converter/queue_texts.h"
#include "services/log.h"

#include <QFileInfo>
#include <algorithm>

void TakeProfileSettings(TTree& e, const TFormat& p)
{
    // A Width of -1 means "as the source" for both sides, so the height also tests Width. For a
    // 1920 x 1080 source, -1 gives 1920 x 1080, while a 640 x 480 profile gives 640 x 480.
    e.OutWidth = p.Width == -1 ? e.SourceWidth : p.Width;
    e.OutHeight = p.Width == -1 ? e.SourceHeight : p.Height;
    e.VideoBitrate = p.Video_Bitrate;
    e.FrameRate = p.Frame_Rate;
    e.SampleRate = p.Sample_Rate;
    e.AudioBitrate = p.Audio_Bitrate;
    e.Channels = p.Channels;
    e.Interpolation = p.Interpolation;
    e.ResizeStyle = p.ResizeStyle;
    e.Zoom = p.Zoom;
    e.AudioEncoder = p.AudioEncoder;
    e.VideoEncoder = p.VideoEncoder;
    e.Norm = p.Norm;
    e.Formate = p.Formate;
}

QueuePresenter::QueuePresenter(QuorvaneDocument& doc, QueueProber& prober, const QString& setupPath,
                               const QString& userPath, QObject* parent)
    : QObject(parent), doc_(doc), prober_(prober), setup_(setupPath), userPath_(userPath)
{
    connect(&prober_, &QueueProber::probed, this, &QueuePresenter::OnProbed);
    connect(&prober_, &QueueProber::finished, this, &QueuePresenter::OnBatchFinished);
    connect(&doc_.Selection, &QItemSelectionModel::selectionChanged, this, &QueuePresenter::OnSelectionChanged);
    // The run command depends on a checked entry, so a switched box has to refresh the commands.
    connect(&doc_.Queue, &QueueModel::checkToggled, this, &QueuePresenter::commandsChanged);
}

bool QueuePresenter::LoadProfiles(const QString& folder, QString* error)
{
    // The catalogue comes first because the stored default is checked against it. On failure the
    // default stays as it was and no signal goes out.
    if (!doc_.ProfileCatalogue.LoadCatalogue(folder, error))
        return false;
    doc_.DefaultProfile = setup_.ReadInteger(QStringLiteral("ProFiles"), QStringLiteral("Default"), 0);
    // A default that names no profile of this start (a user profile gone
    // from User.ini, a hand-edited file) falls back to the first one.
    if (!doc_.ProfileCatalogue.IsValid(doc_.DefaultProfile))
        doc_.DefaultProfile = 0;
    // Even index 0 is invalid when the catalogue is empty; the current category and name then keep
    // their values.
    if (const TFormat* f = DefaultFormat()) {
        doc_.CurrentCategory = f->categoryid;
        doc_.CurrentProfileName = f->Name;
    }
    emit profileBarChanged();
    return true;
}

const TFormat* QueuePresenter::DefaultFormat() const
{
    // Null when the default names no profile. The pointer leads into the catalogue, so the caller
    // does not own it.
    return doc_.ProfileCatalogue.IsValid(doc_.DefaultProfile) ? &doc_.ProfileCatalogue.at(doc_.DefaultProfile)
                                                              : nullptr;
}

// ---- adding ----

void QueuePresenter::AddFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // Each call becomes one batch. While a run is going, the list just waits here, and
    // OnBatchFinished picks it up.
    pending_.append(paths);
    if (!adding_) {
        adding_ = true;
        // Mutes entrySelected, so the files selected one after another do not each refill the
        // panel and preview.
        doc_.Refreshing = true;
        emit addingChanged(true);
        emit commandsChanged();
        StartNextBatch();
    }
}

void QueuePresenter::AddFolder(const QString& folder)
{
    const QStringList files = FolderMediaFiles(folder);
    AddFiles(files);
}

void QueuePresenter::StartNextBatch()
{
    // Needs a waiting list, as takeFirst must not meet an empty one; both callers make sure of
    // that.
    const QStringList batch = pending_.takeFirst();
    // Set before probing starts, because OnProbed compares its index with it to recognise the last
    // file.
    batchSize_ = int(batch.size());
    prober_.Probe(batch);
}

void QueuePresenter::OnProbed(int index, const QueueProbeResult& r)
{
    // Clear switches adding_ off, so results that still arrive after it are dropped.
    if (!adding_)
        return;
    // When the skipped file is the last one, Refreshing stays on here; OnBatchFinished then
    // switches it off and reports the selection.
    if (!r.ok) {
        // Skipped without a message box; the reason goes to the log.
        LogMessage(QStringLiteral("Skipped ") + r.path + QStringLiteral(": ") + r.error);
        return;
    }
    // The last file of the last batch is selected with Refreshing off, so its
    // selection fills the settings panel and the preview.
    if (index == batchSize_ - 1 && pending_.isEmpty())
        doc_.Refreshing = false;
    logoVisible_ = false;
    TTree e;
    // The running number identifies the entry for FindEntry even after its row has moved.
    e.ItemId = doc_.NextItemId++;
    e.SourcePath = r.path;
    e.InputPath = r.path;
    e.DisplayName = QFileInfo(r.path).fileName();
    // Keeps hours, minutes and seconds: "00:03:25.480" becomes "00:03:25".
    e.DurationText = r.DurationText.left(8);
    e.SizeText = FileSizeText(r.FileSize);
    e.Duration = r.Duration;
    e.HasAudio = r.HasAudio;
    e.HasVideo = r.HasVideo;
    e.SourceWidth = r.SourceWidth;
    e.SourceHeight = r.SourceHeight;
    const QModelIndex row = doc_.Queue.AppendEntry(e);
    // Must come before ApplyProfile, which works on the selection. If the default profile has
    // video and the file has no picture, ApplyProfile passes the entry over.
    SelectOnly(row);
    const bool refreshing = doc_.Refreshing;
    ApplyProfile(doc_.DefaultProfile);
    doc_.Refreshing = refreshing;
}

void QueuePresenter::OnBatchFinished()
{
    if (!adding_)
        return;
    // Lists added during the run are worked off before the run ends, so addingChanged(false) comes
    // once, after the last one.
    if (!pending_.isEmpty()) {
        StartNextBatch();
        return;
    }
    adding_ = false;
    doc_.Refreshing = false;
    emit addingChanged(false);
    // Reports the selection now that Refreshing is off. Without it, a run whose last file was
    // skipped would leave the panel and preview on the old entry.
    OnSelectionChanged();
}

// ---- profiles ----

int QueuePresenter::ApplyProfile(int index)
{
    // The result is the number of entries that took the profile; an index outside the catalogue
    // gives 0 and changes nothing.
    if (!doc_.ProfileCatalogue.IsValid(index))
        return 0;
    const TFormat& p = doc_.ProfileCatalogue.at(index);
    // The old value is kept, not assumed to be false, because OnProbed calls this in the middle of
    // an adding run.
    const bool refreshing = doc_.Refreshing;
    doc_.Refreshing = true;
    // The selected entries, and the entry of a selected child row.
    QList<QModelIndex> entries;
    for (const QModelIndex& row : SelectedRowsInOrder()) {
        // A selected entry counts; a selected child row brings in its entry only while the list is
        // empty. With a child of entry 1, a child of entry 2 and entry 3 selected, entries 1 and 3
        // take the profile. The contains test stops an entry from being taken twice.
        const QModelIndex entry = doc_.Queue.EntryOf(row);
        if ((row == entry || entries.isEmpty()) && !entries.contains(entry))
            entries.append(entry);
    }
    int taken = 0;
    for (const QModelIndex& entry : entries) {
        TTree& e = doc_.Queue.Row(entry);
        // A file without a picture takes audio profiles only. It keeps what it had and is not
        // counted.
        if (!e.HasVideo && !p.IsAudioOnly())
            continue;
        e.ProfileIndex = index;
        e.ProfileName = p.Name;
        e.FormatTag = p.FormatTag;
        e.FileExt = p.FileExt;
        TakeProfileSettings(e, p);
        e.EstimatedSize = EstimateSize(e.Duration, p.Audio_Bitrate, p.Video_Bitrate);
        e.State = QStringLiteral("Ready");
        doc_.Queue.EntryChanged(entry);
        ++taken;
        // Sent after the record is complete and the view told, with Refreshing still on.
        emit profileApplied(entry, index);
    }
    doc_.Refreshing = refreshing;
    emit commandsChanged();
    return taken;
}

bool QueuePresenter::ChooseProfile(int index, const QString& caption, const QString& root, int subitem)
{
    const bool refreshing = doc_.Refreshing;
    const int taken = ApplyProfile(index);
    doc_.Refreshing = refreshing;
    // If no entry took the profile, the choice counts as not made: the profile bar stays and
    // nothing is recorded.
    if (taken == 0)
        return false;
    doc_.CurrentCategory = doc_.ProfileCatalogue.at(index).categoryid;
    // Menu captions mark their shortcut letter with "&"; "&MP4 Video" is stored as "MP4 Video".
    doc_.CurrentProfileName = QString(caption).remove(QLatin1Char('&'));
    emit profileBarChanged();
    // DefaultProfile is passed by address so that the recording can update it; OnProbed gives that
    // profile to files added later.
    const ProfileChoiceResult result = RecordProfileChoice(setup_, index, root, subitem, &doc_.DefaultProfile);
    // A failed write is reported but not rolled back: the entries keep the profile and the result
    // is still true.
    if (!result.error.isEmpty())
        emit writeFailed(result.error);
    if (result.recentChanged)
        emit recentChanged();
    return true;
}

bool QueuePresenter::CanSaveProfile() const
{
    const QModelIndex entry = FirstSelectedEntry();
    return entry.isValid() && doc_.ProfileCatalogue.IsCatalogueProfile(doc_.Queue.Row(entry).ProfileIndex);
}

int QueuePresenter::SaveProfileAs(const QString& name, QString* error)
{
    // Returns -1 without filling error, so a caller cannot count on a message in this case.
    if (!CanSaveProfile())
        return -1;
    const int index =
        doc_.ProfileCatalogue.SaveProfileAs(userPath_, doc_.Queue.Row(FirstSelectedEntry()), name, error);
    // The menus need rebuilding only when a profile was really added; a negative index means it
    // was not.
    if (index >= 0)
        emit userProfilesChanged();
    return index;
}

// ---- edits ----

QModelIndex QueuePresenter::BeginEdit(EditKind kind)
{
    const QModelIndex entry = FirstSelectedEntry();
    if (!entry.isValid())
        return {};
    // A merge entry takes effects but no clip or crop. The invalid index tells the caller not to
    // start the edit, and CurrentItem stays unchanged.
    if (kind != EditKind::Effect && doc_.Queue.Row(entry).MergeEntry)
        return {};
    doc_.CurrentItem = entry;
    return entry;
}

void QueuePresenter::ShowEditRow(const QModelIndex& entry, const QString& kind, const QStringList& values)
{
    // Order matters: the row must exist before it can be selected, and editRowAdded goes out once
    // it is in place and selected. EntryChanged redraws the entry's own columns, such as the
    // estimated size.
    const QModelIndex row = doc_.Queue.SetEditRow(entry, kind, values);
    doc_.Queue.EntryChanged(entry);
    SelectOnly(row);
    emit editRowAdded(row);
}

void QueuePresenter::EffectAccepted(const QModelIndex& entry)
{
    // Like the clip and crop methods below, this reads the values from the entry's record, so they
    // must be stored there before the call.
    TTree& e = doc_.Queue.Row(entry);
    e.EffectOn = true;
    ShowEditRow(entry, QStringLiteral("Effect"), QueueModel::EffectValueRows(e));
}

void QueuePresenter::ClipAccepted(const QModelIndex& entry)
{
    TTree& e = doc_.Queue.Row(entry);
    // Both times at 0 mean that no clip was set; an earlier "Clip" row and its flag stay as they
    // are.
    if (e.ClipStart == 0 && e.ClipEnd == 0)
        return;
    e.ClipOn = true;
    // Counts the clipped stretch instead of the whole file: 10000 to 40000 ms is estimated as 30
    // seconds. The bitrates are the entry's own, which may differ from its profile's.
    e.EstimatedSize = EstimateSize(e.ClipEnd - e.ClipStart, e.AudioBitrate, e.VideoBitrate);
    ShowEditRow(entry, QStringLiteral("Clip"), QueueModel::ClipValueRows(e));
}

void QueuePresenter::CropAccepted(const QModelIndex& entry, int croppedWidth, int croppedHeight)
{
    // An empty crop area is ignored, and an earlier crop stays in force.
    if (croppedWidth <= 0 || croppedHeight <= 0)
        return;
    TTree& e = doc_.Queue.Row(entry);
    e.CropOn = true;
    ShowEditRow(entry, QStringLiteral("Crop"), QueueModel::CropValueRows(e));
}

// ---- removing, checking, selecting ----

bool QueuePresenter::Remove()
{
    QueueModel& q = doc_.Queue;
    const QList<QModelIndex> selected = SelectedRowsInOrder();
    // A merge entry keeps at least two pieces: one piece too many stops the
    // whole removal before anything changes.
    for (const QModelIndex& row : selected)
        if (q.IsPieceRow(row) && q.rowCount(q.EntryOf(row)) < 3)
            return false;
    // Removing one row shifts those behind it, so plain indexes would soon point to the wrong
    // rows.
    QList<QPersistentModelIndex> doomed;
    for (const QModelIndex& row : selected) {
        if (q.Level(row) > 1) {
            doc_.Selection.select(row, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
            continue;  // value rows stay
        }
        // The row is just the display of the edit; the flag in the entry's record must go off too,
        // or the edit would stay on without a row. The values remain in the record.
        if (q.IsEditRow(row)) {
            TTree& entry = q.Row(q.EntryOf(row));
            const QString& kind = q.Row(row).DisplayName;
            if (kind == QStringLiteral("Effect"))
                entry.EffectOn = false;
            else if (kind == QStringLiteral("Clip"))
                entry.ClipOn = false;
            else
                entry.CropOn = false;
        }
        doomed.append(QPersistentModelIndex(row));
    }
    // Nothing to remove, for example when just value rows were selected. This still returns true,
    // as false means a refusal.
    if (doomed.isEmpty())
        return true;
    // Sent while the rows still exist, so receivers can let go of them in time.
    emit rowsRemoved();
    const bool refreshing = doc_.Refreshing;
    // Qt adjusts the selection while rows vanish; with the flag on, those steps in between are not
    // reported as selected entries.
    doc_.Refreshing = true;
    q.RemoveRows(doomed);
    doc_.Refreshing = refreshing;
    if (q.EntryCount() > 0)
        SelectOnly(q.EntryIndex(q.EntryCount() - 1));
    else
        doc_.Selection.clearSelection();
    // Called directly because selectionChanged stays silent when the selection does not change,
    // for instance when it is already empty.
    OnSelectionChanged();
    return true;
}

void QueuePresenter::Clear()
{
    if (adding_) {
        prober_.CancelAll();
        pending_.clear();
        // From here on OnProbed and OnBatchFinished return at once, so a late result cannot put a
        // file into the emptied queue.
        adding_ = false;
        doc_.Refreshing = false;
        emit addingChanged(false);
    }
    emit rowsRemoved();
    // Done before the model is emptied, while the selected indexes are still valid.
    doc_.Selection.clearSelection();
    doc_.Queue.Clear();
    logoVisible_ = true;
    OnSelectionChanged();
}

void QueuePresenter::CheckAll()
{
    // Touches entries only; the boxes of pieces and edit rows keep their state.
    for (int k = 0; k < doc_.Queue.EntryCount(); ++k)
        doc_.Queue.SetChecked(doc_.Queue.EntryIndex(k), true);
}

void QueuePresenter::UncheckAll()
{
    for (int k = 0; k < doc_.Queue.EntryCount(); ++k)
        doc_.Queue.SetChecked(doc_.Queue.EntryIndex(k), false);
}

void QueuePresenter::SelectAll()
{
    QItemSelection all;
    // Calls itself for the rows below, which a lambda can do through a named std::function. A
    // selection range cannot span several parents, so each parent gets its own range.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        const int rows = doc_.Queue.rowCount(parent);
        if (rows == 0)
            return;
        all.select(doc_.Queue.index(0, 0, parent), doc_.Queue.index(rows - 1, 0, parent));
        for (int r = 0; r < rows; ++r)
            walk(doc_.Queue.index(r, 0, parent));
    };
    walk({});
    // The ranges hold column 0; the Rows flag widens them to whole rows. One call for the whole
    // tree means one change of selection instead of one per row.
    doc_.Selection.select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- rules ----

QModelIndex QueuePresenter::FirstSelectedEntry() const
{
    // A selected piece, edit or value row stands for its entry. Without a selection the index is
    // invalid.
    const QList<QModelIndex> rows = SelectedRowsInOrder();
    return rows.isEmpty() ? QModelIndex() : doc_.Queue.EntryOf(rows.first());
}

QueueCommands QueuePresenter::Commands() const
{
    QueueCommands c;
    c.addFiles = !adding_;
    c.clear = doc_.Queue.EntryCount() > 0;
    c.merge = c.clear;
    c.run = doc_.Queue.AnyEntryChecked();
    const QModelIndex entry = FirstSelectedEntry();
    // Without a selected entry the remaining commands keep their defaults.
    if (!entry.isValid())
        return c;
    const TTree& e = doc_.Queue.Row(entry);
    c.remove = c.profile = c.information = true;
    c.effect = c.clip = c.crop = true;
    // Effects and cropping need a picture; clipping works on sound alone.
    if (!e.HasVideo)
        c.effect = c.crop = false;
    if (e.MergeEntry)
        c.clip = c.effect = c.crop = false;
    c.saveProfileAs = CanSaveProfile();
    c.advanced = e.ProfileIndex != -1;
    return c;
}

QueuePopupCommands QueuePresenter::PopupCommands(const QModelIndex& at) const
{
    QueuePopupCommands p;
    p.clear = doc_.Queue.EntryCount() > 0;
    // Judged by the row under the pointer, not by the selection. On the empty area clearing is the
    // one command set here.
    if (!at.isValid())
        return p;
    const TTree& e = doc_.Queue.Row(doc_.Queue.EntryOf(at));
    p.changeProfile = p.addEffect = p.addClip = p.addCrop = p.remove = p.information = true;
    // Adding an effect stays on offer, as BeginEdit accepts it for merge entries.
    if (e.MergeEntry)
        p.addClip = p.addCrop = p.information = false;
    if (!e.HasVideo)
        p.addEffect = p.addCrop = false;
    return p;
}

QList<QModelIndex> QueuePresenter::SelectedRowsInOrder() const
{
    // Qt gives the rows in no promised order, so they are sorted here for "first selected" to mean
    // the topmost.
    QList<QModelIndex> rows = doc_.Selection.selectedRows(0);
    // Tree order: by the chain of positions from the top.
    auto path = [](QModelIndex i) {
        QList<int> p;
        // The second child of the third entry has the path 2, 1. It sorts after its entry, path 2,
        // and before the next entry, path 3.
        for (; i.isValid(); i = i.parent())
            p.prepend(i.row());
        return p;
    };
    std::sort(rows.begin(), rows.end(), [&](const QModelIndex& a, const QModelIndex& b) { return path(a) < path(b); });
    return rows;
}

void QueuePresenter::SelectOnly(const QModelIndex& row)
{
    // Moves the current row and the selection together, so keyboard movement goes on from the
    // selected row.
    doc_.Selection.setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void QueuePresenter::OnSelectionChanged()
{
    // Sent before the Refreshing test, so the commands keep up even during bulk changes.
    emit commandsChanged();
    if (doc_.Refreshing)
        return;
    // With several rows selected no entrySelected goes out, so the receivers are not told to
    // switch to another entry.
    const QList<QModelIndex> rows = doc_.Selection.selectedRows(0);
    if (rows.isEmpty()) {
        doc_.PreviewFile.clear();
        emit entrySelected({});
    } else if (rows.size() == 1) {
        emit entrySelected(doc_.Queue.EntryOf(rows.first()));
    }
}
