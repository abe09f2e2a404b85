#pragma once
// TGroupNameDelegate: the edit box over a merge group's line in the "Merge"
// dialog. Besides Enter, the Up and Down keys store the typed name and
// return to the group list, so a user can rename and move on with the arrow
// keys without losing the text.
//
// Owner: the group list it is set on. Thread: interface thread.
#include <QStyledItemDelegate>

class TGroupNameDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;
};
