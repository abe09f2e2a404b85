#pragma once
// QueuePanel: the queue region of the main window: the row of command
// buttons above the tree, the tree itself (QueueView) and the start logo
// that stands in the tree's place until the first file is added.
//
// Owner: the main window. Thread: interface thread.
#include "converter/queue_presenter.h"

#include <QWidget>

class QPushButton;
class QStackedLayout;
class QueueView;

class QueuePanel : public QWidget {
    Q_OBJECT
public:
    QueuePanel(QueuePresenter& presenter, QWidget* parent = nullptr);

    QueueView* tree() const { return tree_; }
    QPushButton* ADD_Button;
    QPushButton* AddFolder_Button;
    QPushButton* Remove_Button;
    QPushButton* Profile_Button;
    QPushButton* Effect_Button;
    QPushButton* Clip_Button;
    QPushButton* Crop_Button;
    QPushButton* Merge_Button;
    QPushButton* LogoAdd_Button;  // the big add button on the start logo

    void Apply(const QueueCommands& c);
    // The logo while the queue has never held a file (or was cleared).
    void ShowLogo(bool on);

private:
    QueueView* tree_;
    QWidget* logo_;
    QStackedLayout* stack_;
};
