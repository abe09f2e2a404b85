/*
 * Builds the source list region from a model, a delegate and a view, and keeps it in step with the
 * presenter. Presenter signals come in: changed rows resync the model, a new current row is
 * scrolled into sight, and progress counts drive the bar. Row presses go straight back to the
 * presenter's Select, while a link click leaves as fileInformationRequested.
 */
#include "watermark/ui/source_list_panel.h"

#include "watermark/ui/source_list_delegate.h"
#include "watermark/ui/source_list_model.h"
#include "watermark/ui/source_list_view.h"

#include <QLabel>
#include <QProgressBar>

TSourceListPanel::TSourceListPanel(TessalineDocument& doc, TSourceListPresenter& presenter, QWidget* parent)
    : QWidget(parent), doc_(doc), presenter_(presenter)
{
    setObjectName(QStringLiteral("SourceListPanel"));
    model_ = new TSourceListModel(doc_, this);
    delegate_ = new TSourceListDelegate(*model_, this);
    view_ = new TSourceListView(this);
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    view_->setGeometry(0, 0, 436, 408);

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("EmptyHint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    hint_->setText(QStringLiteral("Add video files with \"Add Files\" or \"Add Folder\",\n"
                                  "or drop files and folders here."));
    hint_->setGeometry(20, 150, 396, 80);
    // Clicks on the hint fall through to the view it covers.
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("AddProgress"));
    progress_->setGeometry(8, 414, 200, 14);
    progress_->setTextVisible(false);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("AddStatus"));
    status_->setGeometry(216, 410, 216, 22);
    // Starts with bar and status hidden. The call also reaches UpdateHint, so hint_ has to exist
    // by now.
    ShowProgress(0, 0);

    connect(&presenter_, &TSourceListPresenter::rowsChanged, this, [this] {
        model_->Sync();
        UpdateHint();
    });
    connect(&presenter_, &TSourceListPresenter::currentChanged, this, [this](int row) {
        model_->CurrentChanged();
        // A negative row means there is no current source, so there is nothing to scroll to.
        if (row >= 0)
            view_->scrollTo(model_->index(row));
    });
    connect(&presenter_, &TSourceListPresenter::progress, this, &TSourceListPanel::ShowProgress);
    connect(view_, &TSourceListView::rowPressed, &presenter_, &TSourceListPresenter::Select);
    connect(view_, &TSourceListView::moreClicked, this, [this](int row) {
        if (row == doc_.CurrentSource)
            emit fileInformationRequested();
    });
    UpdateHint();
}

void TSourceListPanel::ShowProgress(int done, int total)
{
    // A total of 0 hides both widgets. With 3 and 12 the status reads "Adding files: 3 of 12"; the
    // range is set before the value because QProgressBar ignores a value outside its range.
    const bool busy = total > 0;
    progress_->setVisible(busy);
    status_->setVisible(busy);
    if (busy) {
        progress_->setRange(0, total);
        progress_->setValue(done);
        status_->setText(QStringLiteral("Adding files: %1 of %2").arg(done).arg(total));
    }
    UpdateHint();
}

void TSourceListPanel::UpdateHint()
{
    hint_->setVisible(doc_.SourceList.empty() && !presenter_.IsAdding());
}
