#pragma once
// QueueView: the queue tree "Tree1": six columns, check boxes, pictures,
// multi-selection, a right click selecting the row under the pointer and
// asking for the pop-up menu, focus never resting on a value row, and drops
// of files and folders from the file manager.
//
// Owner: the main window; it shows the document's queue and selection.
// Thread: interface thread.
#include <QStringList>
#include <QTreeView>

class QueuePresenter;

class QueueView : public QTreeView {
    Q_OBJECT
public:
    QueueView(QueuePresenter& presenter, QWidget* parent = nullptr);

signals:
    // Files and folders dropped on the tree (folders as they are).
    void pathsDropped(const QStringList& paths);
    // The pop-up menu at a global position, on the row at (or no row).
    void popupRequested(const QPoint& global, const QModelIndex& at);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QueuePresenter& presenter_;
};

// The local files and folders of dropped data.
QStringList DroppedPaths(const class QMimeData* data);
