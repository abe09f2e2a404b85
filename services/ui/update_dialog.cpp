/*
 * Shows the progress of an UpdateDownload and turns every way of dismissing the window into a
 * cancel. Attach has to come before Run, because the delayed start does nothing without a
 * download. Run resets the display, opens the window without blocking and arms a one-shot timer
 * that hands over the files; from then on the download's signals drive the counter, bar and
 * percentage. Button, Escape and window close all meet in reject.
 */
#include "services/ui/update_dialog.h"

#include "services/ui/look.h"
#include "services/ui/prompt.h"
#include "services/update_download.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

UpdateDialog::UpdateDialog(const QString& caption, QWidget* parent) : QDialog(parent), start_(this)
{
    setWindowTitle(caption);
    // CustomizeWindowHint drops the default decorations, so just the title and the close button
    // named here appear.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(380, 130);

    auto* text = new QLabel(QStringLiteral("Updating ..."), this);
    text->setObjectName(QStringLiteral("Label1"));
    counter_ = new QLabel(UpdateDownload::CounterText(1, 1), this);
    counter_->setObjectName(QStringLiteral("Label2"));
    counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setTextVisible(false);
    // The maximum is 1 because a range of 0 to 0 would turn the bar into a moving busy indicator.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    percent_ = new QLabel(QStringLiteral("0 %"), this);
    percent_->setObjectName(QStringLiteral("Label3"));
    percent_->setMinimumWidth(48);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("Button1"));
    // Buttons in a dialog are auto-default, so without this the Enter key could press Cancel.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &UpdateDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 14, 16, 12);
    grid->addWidget(text, 0, 0);
    grid->addWidget(counter_, 0, 1, 1, 2);
    grid->addWidget(bar_, 1, 0, 1, 2);
    grid->addWidget(percent_, 1, 2);
    grid->addWidget(cancel_, 2, 2, Qt::AlignRight);
    grid->setColumnStretch(0, 1);

    start_.setSingleShot(true);
    start_.setInterval(kStartDelayMs);
    start_.setObjectName(QStringLiteral("Timer1"));
    connect(&start_, &QTimer::timeout, this, [this] {
        // The window may have closed or the download gone during the delay; the QPointer then
        // reads null.
        if (download_ && isVisible())
            download_->Start(files_);
    });
}

void UpdateDialog::Attach(UpdateDownload* download)
{
    download_ = download;
    // Connections add up, so a second call with the same download would deliver each signal twice.
    connect(download, &UpdateDownload::fileStarted, this, &UpdateDialog::FileStarted);
    connect(download, &UpdateDownload::progress, this, &UpdateDialog::Progress);
}

void UpdateDialog::Run(const QList<UpdateItem>& files)
{
    files_ = files;
    counter_->setText(UpdateDownload::CounterText(1, int(files.size())));
    bar_->setRange(0, 1);
    bar_->setValue(0);
    percent_->setText(QStringLiteral("0 %"));
    CentreOnScreen(this);
    open();
    // Armed after open, so the window is visible when the timeout checks it.
    start_.start();
}

void UpdateDialog::SetPercentText(const QString& text)
{
    percent_->setText(text);
}

// The new file's size is unknown until its headers arrive, so the bar goes back to an empty 0 to 1
// range.
void UpdateDialog::FileStarted(int number, int count)
{
    counter_->setText(UpdateDownload::CounterText(number, count));
    bar_->setRange(0, 1);
    bar_->setValue(0);
    percent_->setText(QStringLiteral("0 %"));
}

void UpdateDialog::Progress(qint64 received, qint64 size)
{
    // The bar counts in pieces so files beyond 2 GB still fit its range.
    const auto pieces = [](qint64 bytes) { return int(std::min<qint64>(bytes / UpdateDownload::kPiece, INT_MAX)); };
    bar_->setRange(0, std::max(1, pieces(size)));
    // Division drops the remainder: a file of half a piece has range 0 to 1 and would stay at 0
    // pieces, so a complete file is set to the maximum directly.
    bar_->setValue(size > 0 && received == size ? bar_->maximum() : pieces(received));
    percent_->setText(UpdateDownload::PercentText(received, size));
}

void UpdateDialog::reject()
{
    // Stopped first, so a dismissal within the delay cannot start a download later.
    start_.stop();
    if (download_ && download_->Running()) {
        if (download_->Moved()) {
            // While held, the download still stores data but postpones its end, so it cannot
            // complete behind the open question.
            download_->SetHeld(true);
            const PromptAnswer answer = CurrentPrompt().Message(this, QStringLiteral("In updating process, are you sure to exit?"),
                                                                QStringLiteral("Tips"), PromptButtons::OkCancel,
                                                                PromptIcon::Question);
            // Read again, since the download may have been deleted while the question was open.
            if (!download_)
                return;
            if (answer == PromptAnswer::Cancel) {
                // Releasing the hold catches up: buffered data is written, progress is repeated,
                // and a reply that ended meanwhile is now processed.
                download_->SetHeld(false);
                return;
            }
        }
        download_->Cancel();
    }
    QDialog::reject();
}
