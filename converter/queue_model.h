#pragma once
// QueueModel: the conversion queue as a tree of TTree rows for the queue
// view. Top-level rows are the entries (files and merge entries); below an
// entry stand the pieces of a merge entry and the edit rows "Effect", "Clip"
// and "Crop", each with its value rows. Six columns: "File Name",
// "Duration", "Size", "Profile", "Estimated Size", "States".
//
// Entries, pieces and edit rows carry check boxes (new ones checked). An
// entry's check marks it for the next run; an edit row's check switches that
// edit of its entry on or off (EffectOn, ClipOn, CropOn) without losing its
// values.
//
// Owner: the program's document; the rows own their TTree records. Thread:
// interface thread only (the run reads copies).
#include "converter/tree.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <memory>
#include <vector>

class QueueModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { FileNameColumn, DurationColumn, SizeColumn, ProfileColumn, EstimatedSizeColumn, StateColumn,
                  ColumnCount };
    // Picture of a row: for entries 0 file, 1 merge entry; for child rows
    // 1 "Effect", 2 "Merge", 3 "Clip", 4 "Crop", 5 value row, 0 piece row.
    static constexpr int ImageRole = Qt::UserRole + 1;
    // True for child rows (their picture comes from the row-kind list).
    static constexpr int ChildRowRole = Qt::UserRole + 2;

    explicit QueueModel(QObject* parent = nullptr);
    ~QueueModel() override;

    // QAbstractItemModel.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Rows.
    int EntryCount() const { return int(entries_.size()); }
    QModelIndex EntryIndex(int row) const { return index(row, 0); }
    // The entry (top-level row) of any row.
    QModelIndex EntryOf(const QModelIndex& index) const;
    // 0 for entries, 1 for pieces and edit rows, 2 for value rows.
    int Level(const QModelIndex& index) const;
    bool IsEditRow(const QModelIndex& index) const;   // "Effect", "Clip" or "Crop" row
    bool IsPieceRow(const QModelIndex& index) const;  // a piece of a merge entry
    // The row whose file stands for entry: the entry itself, or a merge
    // entry's first piece (the entry when it has none).
    QModelIndex FileRow(const QModelIndex& entry) const;
    TTree& Row(const QModelIndex& index);
    const TTree& Row(const QModelIndex& index) const;
    bool IsChecked(const QModelIndex& index) const;
    void SetChecked(const QModelIndex& index, bool checked);
    bool AnyEntryChecked() const;
    // The entry whose ItemId is id, or an invalid index.
    QModelIndex FindEntry(int itemId) const;

    // Appends a checked entry; returns its index.
    QModelIndex AppendEntry(const TTree& entry);
    // Appends a checked piece row (a probed file) to a merge entry.
    QModelIndex AppendPiece(const QModelIndex& entry, const TTree& piece);
    // Replaces the entry's "Effect", "Clip" or "Crop" row with a new checked
    // one holding the value rows; returns the new edit row.
    QModelIndex SetEditRow(const QModelIndex& entry, const QString& kind, const QStringList& values);
    // Tells the view that an entry's record changed (all columns).
    void EntryChanged(const QModelIndex& entry);
    // Removes the rows (with their child rows); rows inside removed rows are
    // fine to list too.
    void RemoveRows(const QList<QPersistentModelIndex>& rows);
    void Clear();

    // The value rows of the edits, as the tree shows them.
    static QStringList EffectValueRows(const TTree& entry);
    static QStringList ClipValueRows(const TTree& entry);
    static QStringList CropValueRows(const TTree& entry);

signals:
    // A check box was switched by the user or by SetChecked.
    void checkToggled(const QModelIndex& index, bool checked);

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const Node* node, int column = 0) const;
    QModelIndex AppendChild(Node* parent, const TTree& row, bool checkable);

    std::vector<std::unique_ptr<Node>> entries_;
};
