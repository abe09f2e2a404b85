/*
 * Leads an update from the check to the restart. Check() starts checker_, whose finished signal
 * brings the result to Checked(); if the user agrees, that opens a link or runs the dialog on the
 * files. The finished signal of download_ then reaches Downloaded(), which installs the files and
 * emits quitRequested() on success.
 */
#include "services/ui/update_command.h"

#include "services/ini_file.h"
#include "services/log.h"
#include "services/platform.h"
#include "services/program_dir.h"
#include "services/ui/prompt.h"
#include "services/ui/update_dialog.h"
#include "services/update_checker.h"
#include "services/update_download.h"
#include "services/update_install.h"
#include "services/update_network.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

UpdateCommand::UpdateCommand(QWidget* window, UpdateDialog* dialog, UpdateConfig config)
    : QObject(window), window_(window), dialog_(dialog), config_(std::move(config))
{
    // Created first because the checker and the download both take a reference to it.
    network_ = new UpdateNetwork(config_.programFile, config_.extraAuthorities, this);
    checker_ = new UpdateChecker(config_, *network_, this);
    download_ = new UpdateDownload(*network_, this);
    dialog_->Attach(download_);
    // Override cursors stack, so every busy signal must be followed by one that ends it.
    connect(checker_, &UpdateChecker::busyChanged, this, [this](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
        emit busyChanged(busy);
    });
    connect(checker_, &UpdateChecker::finished, this, &UpdateCommand::Checked);
    connect(download_, &UpdateDownload::finished, this, &UpdateCommand::Downloaded);
}

bool UpdateCommand::Busy() const
{
    // Covers the check only, not a running download.
    return checker_->Busy();
}

void UpdateCommand::Check(bool userRequest)
{
    // A new check must not start while an earlier update is still being downloaded or shown.
    if (download_->Running() || (dialog_ && dialog_->isVisible()))
        return;
    checker_->Check(userRequest);
}

void UpdateCommand::CheckIfDue(const QDate& today)
{
    IniFile setup(ProgramDir() + QStringLiteral("Setup.ini"));
    QString problem;
    // False means either not due or failed; only the problem text tells them apart, and it is
    // logged without disturbing the user.
    if (CountUpdateDay(setup, config_.keys, today, &problem))
        Check(false);
    else if (!problem.isEmpty())
        LogMessage(problem);
}

void UpdateCommand::Checked(const UpdateCheckResult& r)
{
    using Kind = UpdateCheckResult::Kind;
    switch (r.kind) {
    case Kind::Nothing:
        return;
    case Kind::Tip:
        ShowTips(window_, r.text);
        return;
    case Kind::Link:
    case Kind::Download:
        break;
    }
    const PromptAnswer answer =
        CurrentPrompt().Message(window_, r.text, QStringLiteral("Tips"), PromptButtons::OkCancel, PromptIcon::Information);
    if (answer == PromptAnswer::Cancel)
        return;
    if (r.kind == Kind::Link) {
        if (!CurrentPlatform().OpenUrl(r.link))
            LogMessage(QStringLiteral("Update check: the desktop could not open ") + r.link.toString());
        return;
    }
    if (dialog_)
        dialog_->Run(r.files);
}

void UpdateCommand::Downloaded(const UpdateDownloadResult& r)
{
    using Kind = UpdateDownloadResult::Kind;
    QWidget* parent = dialog_ ? static_cast<QWidget*>(dialog_) : window_;
    QString message = r.text;
    if (r.kind == Kind::Done) {
        if (dialog_)
            dialog_->SetPercentText(QStringLiteral("100 %"));
        ShowTips(parent, QStringLiteral("Downloading finished, the software will restart to complete update."));
        // Replaces the download's text with the installer's; empty means success.
        message = InstallUpdate(config_.programFile, r.paths, QDate::currentDate());
    }
    // Closed first, so a failure box appears over the main window.
    if (dialog_)
        dialog_->done(QDialog::Rejected);
    if (r.kind == Kind::Done && message.isEmpty()) {
        emit quitRequested();
        return;
    }
    if (!message.isEmpty())
        ShowTips(window_, message);
}
