/*
 * Shows the document's own queue model and selection in a tree and turns user gestures into
 * signals. Drags and drops skip the base class: the paths go out by pathsDropped and the model is
 * not asked. A right click first settles the selection, then asks for the menu. A change of the
 * current row is checked with the presenter and taken back a moment later if that row may not have
 * focus.
 */
#include "converter/ui/queue_view.h"

#include "converter/queue_presenter.h"
#include "converter/ui/queue_delegate.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QUrl>

// Null data or data without URLs gives an empty list, which the callers take as nothing to accept.
// Web URLs are skipped, so a mixed drop keeps its local part.
QStringList DroppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

QueueView::QueueView(QueuePresenter& presenter, QWidget* parent) : QTreeView(parent), presenter_(presenter)
{
    setObjectName(QStringLiteral("Tree1"));
    QuorvaneDocument& doc = presenter.document();
    setModel(&doc.Queue);
    // Must follow setModel, which installs a fresh selection model and would replace the
    // document's one.
    setSelectionModel(&doc.Selection);
    setItemDelegate(new QueueDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setAlternatingRowColors(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setIconSize(QSize(16, 16));
    QHeaderView* h = header();
    h->setStretchLastSection(true);
    h->setDefaultAlignment(Qt::AlignCenter);
    h->setSectionsMovable(false);
    // Wider than the classic 60 and 86 pixels: this platform's fonts need the
    // room for "00:00:00", "132.21 KB" and the "Estimated Size" caption.
    const int widths[] = {200, 68, 80, 190, 104, 70};
    // The sections exist only once the model is set, and widths needs an entry for each of the
    // ColumnCount columns.
    for (int c = 0; c < QueueModel::ColumnCount; ++c)
        h->resizeSection(c, widths[c]);
}

void QueueView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void QueueView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DroppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void QueueView::dropEvent(QDropEvent* event)
{
    const QStringList paths = DroppedPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit pathsDropped(paths);
}

void QueueView::contextMenuEvent(QContextMenuEvent* event)
{
    QModelIndex at = indexAt(event->pos());
    // A right click selects the row under the pointer (unless it is already
    // part of the selection).
    if (at.isValid() && !selectionModel()->isRowSelected(at.row(), at.parent()))
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The menu gets the row's first-column index whichever column was clicked, or an invalid index
    // outside the rows.
    emit popupRequested(event->globalPos(), at.isValid() ? at.siblingAtColumn(0) : QModelIndex());
}

void QueueView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Focus may not rest on a value row: the previous row is taken again.
    if (current.isValid() && !presenter_.CanFocus(current.siblingAtColumn(0)) && previous.isValid()) {
        // Queued, because moving the current index inside its own change notification would
        // re-enter the selection model. The persistent index follows the row if rows shift
        // meanwhile and turns invalid if the row is removed.
        QMetaObject::invokeMethod(
            this,
            [this, p = QPersistentModelIndex(previous)] {
                if (p.isValid())
                    selectionModel()->setCurrentIndex(p, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
            },
            Qt::QueuedConnection);
    }
    QTreeView::currentChanged(current, previous);
}
