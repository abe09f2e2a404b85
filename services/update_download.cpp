#include "services/update_download.h"

#include "services/log.h"
#include "services/update_checker.h"
#include "services/update_network.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <cmath>

UpdateDownload::UpdateDownload(UpdateNetwork& network, QObject* parent) : QObject(parent), network_(network) {}

UpdateDownload::~UpdateDownload()
{
    DropReply();
}

QString UpdateDownload::CounterText(int number, int count)
{
    return QStringLiteral("[%1/%2]").arg(number).arg(count);
}

QString UpdateDownload::PercentText(qint64 value, qint64 maximum)
{
    const double percent = maximum > 0 ? std::nearbyint(double(value) / double(maximum) * 100.0) : 100.0;
    return QString::number(qint64(percent)) + QStringLiteral(" %");
}

void UpdateDownload::Start(const QList<UpdateItem>& files)
{
    if (running_)
        return;
    files_ = files;
    done_.clear();
    index_ = 0;
    running_ = true;
    held_ = false;
    cancelled_ = false;
    Next();
}

void UpdateDownload::Cancel()
{
    if (!running_)
        return;
    cancelled_ = true;
    held_ = false;
    // A reply that ended while the question was open sends no second end.
    if (reply_ && !reply_->isFinished())
        reply_->abort(); // finished follows at once
    else
        Finish(UpdateDownloadResult::Kind::Cancelled, {});
}

void UpdateDownload::SetHeld(bool held)
{
    held_ = held;
    if (held_ || !reply_)
        return;
    Pump();
    if (size_ >= 0)
        emit progress(received_, size_);
    if (replyEnded_)
        ReplyFinished();
}

void UpdateDownload::Next()
{
    if (index_ >= files_.size()) {
        Finish(UpdateDownloadResult::Kind::Done, {});
        return;
    }
    const UpdateItem& item = files_[index_];
    received_ = 0;
    size_ = -1;
    tooLong_ = false;
    replyEnded_ = false;
    emit fileStarted(index_ + 1, int(files_.size()));

    // The folder and a temporary file beside the target first: a program
    // folder that cannot be written is known before anything is fetched.
    file_ = std::make_unique<QSaveFile>(item.target);
    if (!QDir().mkpath(QFileInfo(item.target).absolutePath()) || !file_->open(QIODevice::WriteOnly)) {
        Finish(UpdateDownloadResult::Kind::DownloadError, QStringLiteral("Unable to write to ") + item.target);
        return;
    }
    reply_ = network_.Get(item.address);
    if (!reply_) {
        Finish(UpdateDownloadResult::Kind::NetworkError, UpdateChecker::NetworkText());
        return;
    }
    // A small buffer lets the server wait while the download is held.
    reply_->setReadBufferSize(64 * kPiece);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &UpdateDownload::HeadersArrived);
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateDownload::Pump);
    connect(reply_, &QNetworkReply::finished, this, &UpdateDownload::ReplyFinished);
}

void UpdateDownload::HeadersArrived()
{
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirect's own headers come first; the size is the final answer's,
    // and an error page has no size worth comparing.
    if (status < 200 || status >= 300)
        return;
    size_ = length.isValid() ? length.toLongLong() : -1;
    if (size_ >= 0)
        emit progress(0, size_);
}

void UpdateDownload::Pump()
{
    // While the cancel question is open the file goes on arriving (a stalled
    // transfer would run into the network's timeout); only the counter and
    // the end of the file wait for the answer.
    if (!reply_ || !file_ || size_ < 0)
        return;
    while (reply_->bytesAvailable() > 0) {
        const QByteArray piece = reply_->read(kPiece);
        if (piece.isEmpty())
            break;
        if (received_ + piece.size() > size_) {
            tooLong_ = true;
            reply_->abort();
            return;
        }
        if (file_->write(piece) != piece.size()) {
            file_->cancelWriting();
            reply_->abort();
            return;
        }
        received_ += piece.size();
        if (!held_)
            emit progress(received_, size_);
    }
}

void UpdateDownload::ReplyFinished()
{
    if (!reply_)
        return;
    if (held_ && !cancelled_) {
        replyEnded_ = true;
        return;
    }
    if (!cancelled_)
        Pump();
    const UpdateItem& item = files_[index_];
    const bool error = reply_->error() != QNetworkReply::NoError;
    if (cancelled_) {
        Finish(UpdateDownloadResult::Kind::Cancelled, {});
        return;
    }
    if (size_ < 0) {
        // No answer with a size: nothing to compare a download with.
        LogMessage(QStringLiteral("Update download: %1: %2")
                       .arg(item.address.toString(), error ? reply_->errorString() : QStringLiteral("no size")));
        Finish(UpdateDownloadResult::Kind::NetworkError, UpdateChecker::NetworkText());
        return;
    }
    if (error || tooLong_ || received_ != size_ || !file_->commit()) {
        LogMessage(QStringLiteral("Update download: %1: %2 of %3 bytes%4")
                       .arg(item.address.toString())
                       .arg(received_)
                       .arg(size_)
                       .arg(error ? QStringLiteral(": ") + reply_->errorString() : QString()));
        Finish(UpdateDownloadResult::Kind::DownloadError, DownloadErrorText());
        return;
    }
    done_ << item.target;
    DropReply();
    file_.reset();
    ++index_;
    Next();
}

void UpdateDownload::DropReply()
{
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void UpdateDownload::Finish(UpdateDownloadResult::Kind kind, const QString& text)
{
    DropReply();
    file_.reset(); // not committed: the temporary file goes
    running_ = false;
    held_ = false;
    UpdateDownloadResult result{kind, text, kind == UpdateDownloadResult::Kind::Done ? done_ : QStringList()};
    emit finished(result);
}
