#pragma once
// UpdateDownload: fetches the files of an update one after another, reading
// each reply in pieces of at most 1024 bytes. Each file is written under a
// temporary name beside its target and renamed to the target only when the
// whole announced size (the reply's Content-Length) has arrived; a failed or
// cancelled file leaves nothing behind. Files finished before a failure stay
// where they were written, as the updater's list is never written then.
//
// Owner: the program's update command; it refers to the network it is
// given, which outlives it. Thread: the interface thread.
#include "services/update_target.h"

#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QStringList>
#include <memory>

class QNetworkReply;
class UpdateNetwork;

struct UpdateDownloadResult {
    enum class Kind {
        Done,         // every file is in place: paths lists them in order
        Cancelled,    // the user stopped it
        NetworkError, // a file's size could not be had: text says so
        DownloadError // a file came short or long, or could not be written
    };
    Kind kind = Kind::Done;
    QString text;
    QStringList paths;
};

class UpdateDownload : public QObject {
    Q_OBJECT
public:
    explicit UpdateDownload(UpdateNetwork& network, QObject* parent = nullptr);
    ~UpdateDownload() override;

    // Starts with the first file; ignored while running.
    void Start(const QList<UpdateItem>& files);
    // Stops the transfer; finished(Cancelled) follows.
    void Cancel();
    // While held no data is taken from the network and no end is reported
    // (the window is asking the user whether to stop).
    void SetHeld(bool held);

    bool Running() const { return running_; }
    // Something has been received (the progress has moved).
    bool Moved() const { return index_ > 0 || received_ > 0; }

    static constexpr qint64 kPiece = 1024;
    static QString CounterText(int number, int count);
    // round(value / maximum × 100) followed by " %".
    static QString PercentText(qint64 value, qint64 maximum);
    static QString DownloadErrorText() { return QStringLiteral("Downloading error! Please try again later."); }

signals:
    // File number (from 1) of count begins.
    void fileStarted(int number, int count);
    // Bytes of the current file received, of its announced size.
    void progress(qint64 received, qint64 size);
    void finished(const UpdateDownloadResult& result);

private:
    void Next();
    void HeadersArrived();
    void Pump();
    void ReplyFinished();
    void Finish(UpdateDownloadResult::Kind kind, const QString& text);
    void DropReply();

    UpdateNetwork& network_;
    QList<UpdateItem> files_;
    QStringList done_;
    int index_ = 0;
    bool running_ = false;
    bool held_ = false;
    bool cancelled_ = false;
    bool replyEnded_ = false; // the reply ended while held
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QSaveFile> file_;
    qint64 size_ = -1;
    qint64 received_ = 0;
    bool tooLong_ = false;
};
