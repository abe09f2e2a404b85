#pragma once
// TSourceListPanel: the left region of the main window: the source list
// view (`PaintBox1` with `ScrollBar1`), and under it the progress of files
// being added (`AddProgress`, `AddStatus`) and a hint while the list is
// empty. It shows what the presenter holds; presses and link clicks go back
// to the presenter and the form.
//
// Owns its widgets, the model and the delegate. Thread: interface thread.
#include "watermark/job/source_list_presenter.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class TSourceListDelegate;
class TSourceListModel;
class TSourceListView;

class TSourceListPanel : public QWidget {
    Q_OBJECT
public:
    TSourceListPanel(TessalineDocument& doc, TSourceListPresenter& presenter, QWidget* parent = nullptr);

    TSourceListView* View() const { return view_; }
    TSourceListModel* Model() const { return model_; }

signals:
    // The "More..." link of the current row was clicked.
    void fileInformationRequested();

private:
    void ShowProgress(int done, int total);
    void UpdateHint();

    TessalineDocument& doc_;
    TSourceListPresenter& presenter_;
    TSourceListModel* model_;
    TSourceListDelegate* delegate_;
    TSourceListView* view_;
    QLabel* hint_;
    QProgressBar* progress_;
    QLabel* status_;
};
