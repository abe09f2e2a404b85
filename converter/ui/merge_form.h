#pragma once
// TForm_Merge: the "Merge" dialog: the queue's files, the merge groups and
// the pieces of the selected group, with "Merge", "Split", "Move Up",
// "Move Down", the two arrows, "OK" and "Cancel". Groups are renamed in
// place (double-click, Enter or F2; Enter, Up or Down stores the name). The rules live in TMergePresenter.
//
// Owner: the main window, which shows it modally. Thread: interface thread.
#include <QDialog>

class QListWidget;
class QPushButton;
class QueuePresenter;
class TMergePresenter;

class TForm_Merge : public QDialog {
    Q_OBJECT
public:
    TForm_Merge(TMergePresenter& merge, QueuePresenter& queue, QWidget* parent = nullptr);

    QListWidget* File_List;
    QListWidget* Group_List;
    QListWidget* Piece_List;
    QPushButton* Merge_Button;
    QPushButton* Split_Button;
    QPushButton* MoveUp_Button;
    QPushButton* MoveDown_Button;
    QPushButton* Add_Button;      // the arrow into the group
    QPushButton* TakeOut_Button;  // the arrow out of the group
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    void UpdateButtons();
    QList<int> SelectedRows(QListWidget* list) const;
    void Accept();

    TMergePresenter& merge_;
    QueuePresenter& queue_;
    bool filling_ = false;
};
