/*
 * Edits a working copy of the queue for the merge dialog and writes it back in one go. Open fills
 * the lists, the editing methods change those lists and not the queue rows, and Apply rebuilds the
 * rows from them. Files and FileIds run in parallel, and so do the names, ids, piece paths and
 * piece ids of the groups, so a change to one must be made to its partners at the same index. Item
 * ids tie a file or group to its saved record wherever it moves.
 */
#include "converter/merge_presenter.h"

#include "converter/queue_presenter.h"
#include "converter/queue_texts.h"
#include "services/time_text.h"

#include <QFileInfo>
#include <algorithm>

QString TMergePresenter::TooFewPiecesMessage()
{
    return QStringLiteral("A merge group needs at least two files.");
}

void TMergePresenter::Open()
{
    Files.clear();
    FileIds.clear();
    Groups.clear();
    GroupIds.clear();
    MergeGroupFiles.clear();
    MergeGroupIds.clear();
    MergeGroupCopies.clear();
    records_.clear();
    SelectedGroup = -1;
    QueueModel& queue = doc_.Queue;
    for (int row = 0; row < queue.EntryCount(); ++row) {
        const QModelIndex entry = queue.EntryIndex(row);
        const TTree& e = queue.Row(entry);
        if (!e.MergeEntry) {
            Files << e.SourcePath;
            FileIds << e.ItemId;
            records_.insert(e.ItemId, e);
            continue;
        }
        Groups << e.SourcePath;
        GroupIds << e.ItemId;
        MergeGroupCopies << e;
        QStringList files;
        QList<int> ids;
        for (int i = 0; i < queue.rowCount(entry); ++i) {
            const QModelIndex child = queue.index(i, 0, entry);
            if (!queue.IsPieceRow(child))
                break;  // the "Effect" row ends the pieces
            const TTree& piece = queue.Row(child);
            files << piece.SourcePath;
            ids << piece.ItemId;
            records_.insert(piece.ItemId, piece);
        }
        MergeGroupFiles << files;
        MergeGroupIds << ids;
    }
}

QStringList TMergePresenter::Pieces() const
{
    return SelectedGroup >= 0 && SelectedGroup < MergeGroupFiles.size() ? MergeGroupFiles[SelectedGroup]
                                                                         : QStringList();
}

// Expects rows and a group that exist; Merge and AddToGroup filter the rows first. Sorting makes
// the join order follow the file list, not the order of selection, and dropping duplicates keeps
// one row from being added twice.
void TMergePresenter::MoveFilesTo(QList<int> fileRows, int group)
{
    std::sort(fileRows.begin(), fileRows.end());
    fileRows.erase(std::unique(fileRows.begin(), fileRows.end()), fileRows.end());
    for (int row : fileRows) {
        MergeGroupFiles[group] << Files[row];
        MergeGroupIds[group] << FileIds[row];
    }
    // Removal runs from the highest row down so that the rows still to go keep their numbers: of
    // rows 1 and 3, taking 1 first would turn 3 into 2.
    for (auto it = fileRows.rbegin(); it != fileRows.rend(); ++it) {
        Files.removeAt(*it);
        FileIds.removeAt(*it);
    }
}

bool TMergePresenter::Merge(QList<int> fileRows)
{
    fileRows.erase(std::remove_if(fileRows.begin(), fileRows.end(),
                                  [this](int r) { return r < 0 || r >= Files.size(); }),
                   fileRows.end());
    if (fileRows.size() < 2)
        return false;
    QString name = QStringLiteral("Merged Item %1").arg(MergeCounter);
    // The counter moves past names in use: if it stands at 1 and "Merged Item 1" exists, this
    // group becomes "Merged Item 2" and the next one starts at 3.
    while (Groups.contains(name))
        name = QStringLiteral("Merged Item %1").arg(++MergeCounter);
    Groups << name;
    GroupIds << doc_.NextItemId++;
    MergeGroupFiles << QStringList();
    MergeGroupIds << QList<int>();
    MoveFilesTo(fileRows, int(Groups.size()) - 1);
    ++MergeCounter;
    SelectedGroup = int(Groups.size()) - 1;
    return true;
}

bool TMergePresenter::AddToGroup(QList<int> fileRows)
{
    if (SelectedGroup < 0 || SelectedGroup >= Groups.size())
        return false;
    fileRows.erase(std::remove_if(fileRows.begin(), fileRows.end(),
                                  [this](int r) { return r < 0 || r >= Files.size(); }),
                   fileRows.end());
    if (fileRows.isEmpty())
        return false;
    MoveFilesTo(fileRows, SelectedGroup);
    return true;
}

bool TMergePresenter::TakeOut(QList<int> pieceRows)
{
    if (SelectedGroup < 0 || SelectedGroup >= Groups.size())
        return false;
    QStringList& files = MergeGroupFiles[SelectedGroup];
    QList<int>& ids = MergeGroupIds[SelectedGroup];
    std::sort(pieceRows.begin(), pieceRows.end());
    // Duplicates and bad rows must go before the test below, which takes the number of rows as the
    // number of pieces leaving: of four pieces two may go, three are refused.
    pieceRows.erase(std::unique(pieceRows.begin(), pieceRows.end()), pieceRows.end());
    pieceRows.erase(std::remove_if(pieceRows.begin(), pieceRows.end(),
                                   [&](int r) { return r < 0 || r >= files.size(); }),
                    pieceRows.end());
    // A group of one piece would only copy a file: it keeps two at least.
    if (pieceRows.isEmpty() || files.size() - pieceRows.size() < 2)
        return false;
    for (int row : pieceRows) {
        Files << files[row];
        FileIds << ids[row];
    }
    for (auto it = pieceRows.rbegin(); it != pieceRows.rend(); ++it) {
        files.removeAt(*it);
        ids.removeAt(*it);
    }
    return true;
}

bool TMergePresenter::Split()
{
    if (SelectedGroup < 0 || SelectedGroup >= Groups.size())
        return false;
    // The pieces join the end of the file list before the group is erased. MergeGroupCopies needs
    // no change, because Apply looks its records up by id, not by position.
    Files << MergeGroupFiles[SelectedGroup];
    FileIds << MergeGroupIds[SelectedGroup];
    Groups.removeAt(SelectedGroup);
    GroupIds.removeAt(SelectedGroup);
    MergeGroupFiles.removeAt(SelectedGroup);
    MergeGroupIds.removeAt(SelectedGroup);
    SelectedGroup = -1;
    return true;
}

void TMergePresenter::SwapPieces(int a, int b)
{
    MergeGroupFiles[SelectedGroup].swapItemsAt(a, b);
    MergeGroupIds[SelectedGroup].swapItemsAt(a, b);
}

int TMergePresenter::MoveUp(int row)
{
    // Pieces() is empty when the group index is too high, so the row test also guards SwapPieces,
    // which checks nothing itself.
    if (SelectedGroup < 0 || row <= 0 || row >= Pieces().size())
        return -1;
    SwapPieces(row, row - 1);
    return row - 1;
}

int TMergePresenter::MoveDown(int row)
{
    if (SelectedGroup < 0 || row < 0 || row >= Pieces().size() - 1)
        return -1;
    SwapPieces(row, row + 1);
    return row + 1;
}

void TMergePresenter::SelectGroup(int row)
{
    if (row >= 0 && row < Groups.size())
        SelectedGroup = row;
}

void TMergePresenter::Rename(int row, const QString& name)
{
    const QString trimmed = name.trimmed();
    // Only the name changes; Apply matches groups by id, so a renamed merge entry still gets its
    // saved settings back.
    if (row >= 0 && row < Groups.size() && !trimmed.isEmpty())
        Groups[row] = trimmed;
}

TMergeCommands TMergePresenter::Commands(int selectedFiles, int selectedPieceRow) const
{
    TMergeCommands c;
    const int pieces = int(Pieces().size());
    const bool group = SelectedGroup >= 0 && SelectedGroup < Groups.size();
    c.merge = selectedFiles >= 2;
    c.add = group && pieces > 0 && !Files.isEmpty();
    // Three pieces are the least from which one can leave while two remain, the limit TakeOut
    // enforces.
    c.takeOut = group && pieces >= 3;
    c.split = group;
    c.moveUp = group && selectedPieceRow > 0 && selectedPieceRow < pieces;
    c.moveDown = group && selectedPieceRow >= 0 && selectedPieceRow < pieces - 1;
    return c;
}

// Takes over only the length, size and stream facts of the saved record, not its profile, clip or
// crop settings. An unknown id gives a record with little more than the path. The caller has to
// set ItemId.
TTree TMergePresenter::PieceRecord(int id, const QString& path) const
{
    TTree piece;
    const auto found = records_.find(id);
    if (found != records_.end()) {
        const TTree& r = *found;
        piece.Duration = r.Duration;
        piece.DurationText = r.DurationText;
        piece.SizeText = r.SizeText;
        piece.HasAudio = r.HasAudio;
        piece.HasVideo = r.HasVideo;
        piece.SourceWidth = r.SourceWidth;
        piece.SourceHeight = r.SourceHeight;
    }
    piece.SourcePath = path;
    piece.InputPath = path;
    piece.DisplayName = QFileInfo(path).fileName();
    piece.Volume = -1;
    return piece;
}

bool TMergePresenter::Apply(QueuePresenter& presenter, QString* error)
{
    for (const QStringList& files : MergeGroupFiles) {
        if (files.size() < 2) {
            if (error)
                *error = TooFewPiecesMessage();
            return false;
        }
    }
    QueueModel& queue = doc_.Queue;
    doc_.Refreshing = true;

    // 1. Rows that went into groups, and every merge entry, go.
    QList<QPersistentModelIndex> gone;
    QList<int> staying;
    for (int row = 0; row < queue.EntryCount(); ++row) {
        const QModelIndex entry = queue.EntryIndex(row);
        const int id = queue.Row(entry).ItemId;
        if (FileIds.contains(id))
            staying << id;
        else
            gone << QPersistentModelIndex(entry);
    }
    // The indexes are persistent, so each still points at its own row while others are removed.
    // Merge entries go even when unchanged, since step 3 appends them all again.
    queue.RemoveRows(gone);

    // 2. Pieces taken out of a group become single-file entries again.
    QList<QModelIndex> added;
    for (int k = 0; k < Files.size(); ++k) {
        // An id that still has a row needs nothing, even if its file went into a group and came
        // back. The others lost their row along with the merge entry and are appended under the id
        // they had as pieces.
        if (staying.contains(FileIds[k]))
            continue;
        TTree e = PieceRecord(FileIds[k], Files[k]);
        e.ItemId = FileIds[k];
        added << queue.AppendEntry(e);
    }

    // 3. The groups, with their pieces as child rows.
    QList<QModelIndex> fresh;
    for (int m = 0; m < Groups.size(); ++m) {
        const QString& name = Groups[m];
        TTree e;
        bool restored = false;
        // A group that existed at Open starts from its saved record and so keeps its profile and
        // edits; a new one finds no match and gets placeholder values below.
        for (const TTree& copy : MergeGroupCopies) {
            if (copy.ItemId == GroupIds[m]) {
                e = copy;
                restored = true;
                break;
            }
        }
        e.SourcePath = name;
        e.InputPath = name;
        e.DisplayName = QFileInfo(name).fileName();
        if (restored) {
            e.State = QStringLiteral("Ready");
        } else {
            e.ItemId = GroupIds[m];
            e.MergeEntry = true;
            e.ProfileName = QStringLiteral("---");
            e.EstimatedSize = QStringLiteral("---");
            e.State = QStringLiteral("---");
            e.ProfileIndex = -1;
            e.Volume = -1;
        }
        // These are worked out afresh, since a restored record still carries the values of its
        // former pieces.
        e.Duration = 0;
        e.HasVideo = false;
        e.SourceWidth = e.SourceHeight = 0;
        QList<TTree> pieces;
        for (int k = 0; k < MergeGroupFiles[m].size(); ++k) {
            TTree piece = PieceRecord(MergeGroupIds[m][k], MergeGroupFiles[m][k]);
            // Pieces get new ids on every Apply, so the piece ids in the lists no longer match the
            // queue afterwards until Open reads them again.
            piece.ItemId = doc_.NextItemId++;
            e.Duration += piece.Duration;
            // The first piece with video sets the size of the group. This test must come before
            // e.HasVideo takes in the current piece, or no size would ever be copied.
            if (piece.HasVideo && !e.HasVideo) {
                e.SourceWidth = piece.SourceWidth;
                e.SourceHeight = piece.SourceHeight;
            }
            e.HasVideo = e.HasVideo || piece.HasVideo;
            e.HasAudio = e.HasAudio || piece.HasAudio;
            pieces << piece;
        }
        e.DurationText = TimeText(e.Duration);
        if (e.ProfileIndex >= 0)
            e.EstimatedSize = EstimateSize(e.Duration, e.AudioBitrate, e.VideoBitrate);
        const QModelIndex entry = queue.AppendEntry(e);
        for (const TTree& piece : pieces)
            queue.AppendPiece(entry, piece);
        // The effect row was removed with the old entry. It must be put back after the pieces,
        // because Open stops reading at the first row that is not a piece.
        if (restored && e.EffectOn)
            queue.SetEditRow(entry, QStringLiteral("Effect"), QueueModel::EffectValueRows(e));
        if (!restored)
            fresh << entry;
    }

    // New groups and returned files take the default profile.
    for (const QModelIndex& entry : fresh + added) {
        // ApplyProfile is given no row, so each entry is first made the sole selection.
        doc_.Selection.select(entry, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        presenter.ApplyProfile(doc_.DefaultProfile);
    }
    if (!fresh.isEmpty())
        doc_.Selection.select(fresh.last(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    doc_.Refreshing = false;
    emit presenter.commandsChanged();
    return true;
}
