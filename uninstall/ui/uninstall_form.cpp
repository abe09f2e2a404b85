/*
 * Runs the visible side of an uninstall as a chain of timer calls on the interface thread. The
 * first show starts a one-second timer, its tick sizes the progress bar, and 200 ms later the
 * desktop entries go. After that each manifest step schedules the next one until the session
 * reports its end, so the window can repaint between steps. working_ stays true from the first
 * show until the session has finished, and the window refuses to close for that long.
 */
#include "uninstall/ui/uninstall_form.h"

#include "uninstall/uninstall_session.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

TUninstall_form::TUninstall_form(TUninstallSession& session, QWidget* parent)
    : QWidget(parent), session_(session)
{
    setObjectName(QStringLiteral("Uninstall_form"));
    setWindowTitle(QStringLiteral("Quorvane Uninstall"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    auto* heading = new QLabel(QStringLiteral("Uninstall Status"), this);
    heading->setObjectName(QStringLiteral("Label_status"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    heading->setFont(f);
    layout->addWidget(heading);
    auto* please =
        new QLabel(QStringLiteral("Please wait while Quorvane is removed from your computer."), this);
    please->setObjectName(QStringLiteral("Label_wait"));
    layout->addWidget(please);
    layout->addSpacing(10);
    auto* doing = new QLabel(QStringLiteral("Uninstall Quorvane..."), this);
    doing->setObjectName(QStringLiteral("Label_doing"));
    layout->addWidget(doing);
    fileLabel_ = new QLabel(this);
    fileLabel_->setObjectName(QStringLiteral("FileLabel"));
    // Long paths are cut in the middle rather than widening the window.
    fileLabel_->setMinimumWidth(1);
    fileLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(fileLabel_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setTextVisible(false);
    layout->addWidget(progress_);
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &TUninstall_form::Timer1Timer);
    resize(460, sizeHint().height());
}

void TUninstall_form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown again, for instance after being hidden; started_ keeps a later show
    // from starting a second run.
    if (!started_) {
        started_ = true;
        working_ = true;
        timer1_->start();
    }
}

void TUninstall_form::closeEvent(QCloseEvent* event)
{
    if (working_)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TUninstall_form::Timer1Timer()
{
    // The timer repeats by default, and a second tick would start a second chain of steps over the
    // same session.
    timer1_->stop();
    progress_->setRange(1, std::max(1, session_.LineCount() - 1));
    progress_->reset();
    // Let the window paint its first state before anything goes.
    QTimer::singleShot(200, this, &TUninstall_form::BeginRemoval);
}

void TUninstall_form::BeginRemoval()
{
    session_.RemoveDesktopEntries();
    QTimer::singleShot(session_.PauseBeforeNext(), this, &TUninstall_form::NextStep);
}

void TUninstall_form::NextStep()
{
    if (session_.AtEnd()) {
        fileLabel_->clear();
        session_.Finish(this);
        // This has to come before close(), because closeEvent ignores the request while working_
        // is true.
        working_ = false;
        emit finished();
        close();
        return;
    }
    const UninstallStep step = session_.Step();
    if (step.entry.kind == ManifestEntry::Kind::File)
        fileLabel_->setText(fontMetrics().elidedText(step.entry.path, Qt::ElideMiddle, fileLabel_->width()));
    progress_->setValue(step.line);
    // The two waits add up: a file entry followed by an "<SDIR>" entry gives 10 + 1000 = 1010 ms.
    QTimer::singleShot(step.pauseAfterMs + session_.PauseBeforeNext(), this, &TUninstall_form::NextStep);
}
