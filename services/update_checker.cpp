/*
 * Fetches the version text and reduces it to one result: stay quiet, show a tip, offer a link or
 * offer a download. Check marks the checker busy and sends the request, Received verifies the
 * reply, Decide judges the text, and Finish clears the busy state and reports. An accepted check
 * ends in Finish unless the checker is destroyed first. reply_ is set only while a request is out.
 */
#include "services/update_checker.h"

#include "services/log.h"
#include "services/program_dir.h"
#include "services/up_text.h"
#include "services/update_network.h"

#include <QNetworkReply>

UpdateChecker::UpdateChecker(UpdateConfig config, UpdateNetwork& network, QObject* parent)
    : QObject(parent), config_(std::move(config)), network_(network)
{
}

UpdateChecker::~UpdateChecker()
{
    if (reply_) {
        // Disconnected before the abort, which emits finished at once and would otherwise call
        // Received during destruction.
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void UpdateChecker::Check(bool userRequest)
{
    if (busy_)
        return;
    // Kept for Received and Decide, which run later and need to know whether to stay silent.
    userRequest_ = userRequest;
    // Set before the signal, so a slot that calls Check again is ignored.
    busy_ = true;
    emit busyChanged(true);
    if (config_.upTxt.isEmpty()) {
        Finish({userRequest ? UpdateCheckResult::Kind::Tip : UpdateCheckResult::Kind::Nothing, NotConfiguredText(), {}, {}});
        return;
    }
    reply_ = network_.Get(config_.upTxt);
    if (!reply_) {
        LogMessage(QStringLiteral("Update check: refused a non-https address ") + config_.upTxt.toString());
        Finish({userRequest ? UpdateCheckResult::Kind::Tip : UpdateCheckResult::Kind::Nothing, NetworkText(), {}, {}});
        return;
    }
    // The server's text is held in memory: a reply without a length (taken
    // for a failure anyway) or longer than the limit ends at once, and one
    // that sends more than it announced ends when it passes the limit.
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        // The limit is 1,048,576 bytes, and exactly that many still pass. The abort runs Received
        // before it returns, leaving reply_ null, so nothing after it may use reply_.
        if (!length.isValid() || length.toLongLong() > kMaxUpText)
            reply_->abort();
    });
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > kMaxUpText)
            reply_->abort();
    });
    connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::Received);
}

void UpdateChecker::Received()
{
    QNetworkReply* reply = reply_;
    // Cleared before the result goes out, so a slot that starts a new check can fill it again. The
    // local pointer stays usable because deleteLater waits for the event loop.
    reply_ = nullptr;
    reply->deleteLater();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray text = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    // The size must match the announcement exactly: 480 bytes of an announced 500 count as a
    // network failure, and no part of them is parsed.
    if (reply->error() != QNetworkReply::NoError || !length.isValid() || length.toLongLong() != text.size()) {
        LogMessage(QStringLiteral("Update check: %1: %2").arg(config_.upTxt.toString(), reply->errorString()));
        Finish({userRequest_ ? UpdateCheckResult::Kind::Tip : UpdateCheckResult::Kind::Nothing, NetworkText(), {}, {}});
        return;
    }
    Finish(Decide(text));
}

// The version is judged first, so a broken link or list matters only when the server's version is
// newer.
UpdateCheckResult UpdateChecker::Decide(const QByteArray& text) const
{
    using Kind = UpdateCheckResult::Kind;
    const UpText up = ParseUpText(text);
    const std::optional<bool> newer = IsNewerVersion(up.version, config_.runningVersion);
    // A version that is not a number gives a tip even for an automatic check.
    if (!newer)
        return {Kind::Tip, ServerText(), {}, {}};
    if (!*newer)
        return {userRequest_ ? Kind::Tip : Kind::Nothing, NoUpdateText(), {}, {}};
    if (!up.hasDownload)
        return {};
    if (up.hasLink) {
        // Strict mode rejects a malformed address where the default mode would try to repair it.
        const QUrl link(up.link, QUrl::StrictMode);
        // The link is opened by the desktop: only a web page, never a file
        // or another program's address.
        if (!link.isValid() || link.host().isEmpty()
            || (link.scheme() != QLatin1String("https") && link.scheme() != QLatin1String("http"))) {
            LogMessage(QStringLiteral("Update check: refused the link ") + up.link);
            return {Kind::Tip, ServerText(), {}, {}};
        }
        return {Kind::Link, up.message, link, {}};
    }
    if (up.incompleteList) {
        LogMessage(QStringLiteral("Update check: a file address without its folder line"));
        return {Kind::Tip, ServerText(), {}, {}};
    }
    // One refused address rejects the whole list, so an update is never offered in part.
    for (const UpFile& f : up.files)
        if (!IsSecureAddress(QUrl(f.address.trimmed()))) {
            LogMessage(QStringLiteral("Update check: refused the non-https address ") + f.address);
            return {Kind::Tip, NetworkText(), {}, {}};
        }
    QString why;
    // An empty optional means the list was refused, with the reason in why for the log; an empty
    // list is a separate case below.
    const std::optional<QList<UpdateItem>> items = UpdateItems(ProgramDir(), up.files, &why);
    if (!items) {
        LogMessage(QStringLiteral("Update check: refused the download list: ") + why);
        return {Kind::Tip, ServerText(), {}, {}};
    }
    if (items->isEmpty())
        return {};
    return {Kind::Download, up.message, {}, *items};
}

void UpdateChecker::Finish(UpdateCheckResult result)
{
    // Cleared before both signals, so a slot may start the next check. Listeners see the idle
    // state before they get the result.
    busy_ = false;
    emit busyChanged(false);
    emit finished(result);
}
