#pragma once
// QueueDelegate: draws the queue's rows: the row's picture in the first
// column (entry kind for entries, row kind for child rows), the state column
// in a colour per state, value rows in a lighter text.
//
// Owner: the queue view. Thread: interface thread.
#include <QStyledItemDelegate>

class QueueDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
