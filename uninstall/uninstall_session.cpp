/*
 * Carries an uninstall from its checks to its closing message. Open takes the single-instance
 * lock, asks, and loads the manifest; only after Ready do the other calls make sense. Step then
 * handles one line per call, moving next_ forward, and Finish lets the lock go and reports.
 * Failures along the way are logged, and the first "<SDIR>" folder that could not be removed is
 * kept for the final message.
 */
#include "uninstall/uninstall_session.h"

#include "services/log.h"
#include "services/platform.h"
#include "services/single_instance.h"
#include "services/ui/prompt.h"
#include "uninstall/desktop_entry.h"

#include <QDir>
#include <QLockFile>
#include <QUrl>

namespace {
void Tell(QWidget* parent, const QString& text, PromptIcon icon)
{
    CurrentPrompt().Message(parent, text, QStringLiteral("Tip"), PromptButtons::Ok, icon);
}

QString ResultText(const RemoveOutcome& o)
{
    switch (o.result) {
    case RemoveOutcome::Result::Removed:
        return QStringLiteral("removed");
    case RemoveOutcome::Result::Missing:
        return QStringLiteral("not there");
    case RemoveOutcome::Result::Failed:
        return QStringLiteral("kept (") + o.reason + QLatin1Char(')');
    case RemoveOutcome::Result::Skipped:
        return QStringLiteral("skipped (") + o.reason + QLatin1Char(')');
    }
    return {};
}
} // namespace

// remover_ is built from setup_, not from the parameter, which has been moved from by then; setup_
// must therefore stay declared before remover_.
TUninstallSession::TUninstallSession(UninstallSetup setup)
    : setup_(std::move(setup)), remover_(setup_.programDir)
{
}

// Defined here because the header only forward-declares QLockFile, and deleting the lock needs the
// full type.
TUninstallSession::~TUninstallSession() = default;

TUninstallSession::Start TUninstallSession::Open(QWidget* parent)
{
    lock_ =
        std::make_unique<QLockFile>(SingleInstance::LockPath(QStringLiteral("Quorvane"), setup_.lockFolder));
    // Zero turns off expiry by age. With Qt's default of 30 seconds, a lock held longer by a
    // running quorvane could be taken for a leftover.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0) && lock_->error() == QLockFile::LockFailedError) {
        lock_.reset();
        Tell(parent, QStringLiteral("Quorvane Runing\uFF0CCan't Uninstall!"), PromptIcon::Error);
        return Start::Refused;
    }
    // Any other lock error means no quorvane can hold the lock either.

    if (setup_.programFileName == QLatin1String("uninstall") &&
        CurrentPrompt().Message(
            parent,
            QStringLiteral("Are you sure you want to completely remove Quorvane and all of "
                           "it's components?"),
            QStringLiteral("Tip"), PromptButtons::YesNo, PromptIcon::Question) != PromptAnswer::Yes) {
        lock_.reset();
        return Start::Cancelled;
    }

    const ManifestLoad load =
        LoadManifest(QDir(setup_.programDir).filePath(QLatin1String(Manifest::kFileName)));
    if (!load.ok()) {
        lock_.reset();
        LogMessage(QStringLiteral("Uninstall: ") + load.error);
        // The design's text first; the reason lets the user put it right.
        Tell(parent, QStringLiteral("Uninstall error!\n\n") + load.error, PromptIcon::Error);
        return Start::BadManifest;
    }
    lines_ = load.lines;
    next_ = 1;
    return Start::Ready;
}

void TUninstallSession::RemoveDesktopEntries()
{
    // The leading :: is needed below: without it the name would find this method, which takes no
    // arguments.
    QStringList failures;
    ::RemoveDesktopEntries(setup_.applicationsDir, setup_.programDir, &failures);
    for (const QString& f : failures)
        LogMessage(QStringLiteral("Uninstall: desktop entry kept: ") + f);
}

int TUninstallSession::PauseBeforeNext() const
{
    if (AtEnd())
        return 0;
    // Only looks ahead; next_ stays put and Step parses the same line again.
    return ParseManifestEntry(lines_[next_]).kind == ManifestEntry::Kind::FolderUpward ? 1000 : 0;
}

UninstallStep TUninstallSession::Step()
{
    UninstallStep step;
    if (AtEnd())
        return step;
    step.line = int(next_);
    // next_ moves on before the entry is applied, so an entry that fails is not tried again.
    step.entry = ParseManifestEntry(lines_[next_++]);
    step.outcome = remover_.Apply(step.entry);
    if (step.entry.kind == ManifestEntry::Kind::File)
        step.pauseAfterMs = 10;
    if (step.entry.kind == ManifestEntry::Kind::FolderUpward &&
        step.outcome.result == RemoveOutcome::Result::Failed && folderLeft_.isEmpty())
        folderLeft_ = QDir::cleanPath(step.entry.path);
    // The log counts lines from 1, while step.line indexes lines_ from 0.
    if (step.outcome.result == RemoveOutcome::Result::Skipped ||
        step.outcome.result == RemoveOutcome::Result::Failed)
        LogMessage(QStringLiteral("Uninstall: line %1 \"%2\": ").arg(step.line + 1).arg(lines_[step.line]) +
                   ResultText(step.outcome));
    return step;
}

void TUninstallSession::Finish(QWidget* parent)
{
    // Released first, so the lock is not held while the message waits for the user.
    lock_.reset();
    QString text = QStringLiteral("Quorvane was successfully removed from your computer.");
    // Otherwise the folder still there looks like a removal that failed.
    if (!folderLeft_.isEmpty())
        text += QStringLiteral("\n\nFiles that were not installed with Quorvane are left in ") + folderLeft_ +
                QLatin1Char('.');
    Tell(parent, text, PromptIcon::Question);
    if (!setup_.productPage.isEmpty())
        CurrentPlatform().OpenUrl(QUrl(setup_.productPage));
}
