#pragma once
// TSourceListModel: the document's SourceList as a list model for the
// source list view. Rows are the records; the delegate paints them from
// Item(). Sync() tells the view what changed after the presenter changed
// the list (appends as inserts, anything else as a reset; the current row
// as a data change).
//
// Does not own the records (the document does). Thread: interface thread.
#include "watermark/job/tessaline_document.h"

#include <QAbstractListModel>

class TSourceListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TSourceListModel(TessalineDocument& doc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const TList_item* Item(int row) const;

    // Brings the rows in line with the document.
    void Sync();
    // The current row changed: repaint every row.
    void CurrentChanged();

private:
    TessalineDocument& doc_;
    int count_ = 0;
    std::vector<QString> files_; // what each shown row holds, to tell appends from other changes
};
