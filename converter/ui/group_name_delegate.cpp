/*
 * Treats Up and Down in the name editor as commit and close, and passes other events to the base
 * class.
 */
#include "converter/ui/group_name_delegate.h"

#include <QKeyEvent>
#include <QWidget>

bool TGroupNameDelegate::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            auto* box = qobject_cast<QWidget*>(editor);
            if (box) {
                // The text is committed first, while the editor still exists to be read.
                emit commitData(box);
                emit closeEditor(box, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
