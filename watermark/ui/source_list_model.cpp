/*
 * Presents the document's source list to a view, reading records in place. It keeps the row count
 * and file names last announced, and Sync() compares them with the document to choose the notice
 * to send.
 */
#include "watermark/ui/source_list_model.h"

TSourceListModel::TSourceListModel(TessalineDocument& doc, QObject* parent) : QAbstractListModel(parent), doc_(doc)
{
    Sync();
}

int TSourceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count_;
}

QVariant TSourceListModel::data(const QModelIndex& index, int role) const
{
    const TList_item* item = Item(index.row());
    if (!item || !index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return item->DisplayName;
    case Qt::ToolTipRole:
        return item->FileName;
    default:
        return {};
    }
}

const TList_item* TSourceListModel::Item(int row) const
{
    // Between a document change and Sync() the two counts can differ; a row must lie within both.
    if (row < 0 || row >= count_ || row >= static_cast<int>(doc_.SourceList.size()))
        return nullptr;
    return &doc_.SourceList[row];
}

void TSourceListModel::Sync()
{
    const int now = static_cast<int>(doc_.SourceList.size());
    bool append = now > count_;
    // Growth counts as an append only if the old names still lead the list: A, B to A, B, C
    // inserts row 2, while C, A, B resets.
    for (int i = 0; append && i < count_; ++i)
        append = doc_.SourceList[i].FileName == files_[i];
    if (append) {
        beginInsertRows(QModelIndex(), count_, now - 1);
        count_ = now;
        endInsertRows();
    } else if (now != count_ || now == 0) {
        beginResetModel();
        count_ = now;
        endResetModel();
    } else {
        // With an equal count the rows stay and are repainted, even if names differ.
        CurrentChanged();
    }
    files_.clear();
    for (const TList_item& item : doc_.SourceList)
        files_.push_back(item.FileName);
}

void TSourceListModel::CurrentChanged()
{
    if (count_ > 0)
        emit dataChanged(index(0), index(count_ - 1));
}
