/*
 * Lays out a static uninstall window from top to bottom: a bold heading, two lines of text, an
 * empty file label and a progress bar, each owned by the window.
 */
#include "uninstall/uninstall_form.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TUninstall_form::TUninstall_form(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Uninstall_form"));
    setWindowTitle(QStringLiteral("Quorvane Uninstall"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Uninstall Status"), this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("Please wait while Quorvane is removed from your computer."), this));
    layout->addWidget(new QLabel(QStringLiteral("Uninstall Quorvane..."), this));
    fileLabel_ = new QLabel(this);
    fileLabel_->setObjectName(QStringLiteral("FileLabel"));
    layout->addWidget(fileLabel_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    layout->addWidget(progress_);
    // The stretch takes up the spare height, so the rows stay together at the top of the 200 pixel
    // window.
    layout->addStretch();
    resize(460, 200);
}
