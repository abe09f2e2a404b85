#pragma once
// UpdateChecker: fetches "up.txt", compares the versions and says what the
// program should do next. A user request hears about every outcome; an
// automatic check is silent unless an update is found (or the server's text
// is broken).
//
// Owner: the program's update command; it refers to the network it is
// given, which outlives it. Thread: the interface thread.
#include "services/update_config.h"
#include "services/update_target.h"

#include <QObject>
#include <QPointer>

class QNetworkReply;
class UpdateNetwork;

struct UpdateCheckResult {
    enum class Kind {
        Nothing,  // stay quiet
        Tip,      // show text ("Tips")
        Link,     // ask text (OK / Cancel, "Tips"); on OK open link
        Download, // ask text (OK / Cancel, "Tips"); on OK download files
    };
    Kind kind = Kind::Nothing;
    QString text;
    QUrl link;
    QList<UpdateItem> files;
};

class UpdateChecker : public QObject {
    Q_OBJECT
public:
    UpdateChecker(UpdateConfig config, UpdateNetwork& network, QObject* parent = nullptr);
    ~UpdateChecker() override;

    // Starts a check; ignored while one is running. The answer comes as
    // finished(), possibly before Check returns.
    void Check(bool userRequest);
    bool Busy() const { return busy_; }

    // "up.txt" larger than this is not a version file.
    static constexpr qint64 kMaxUpText = 1 << 20;

    static QString NoUpdateText() { return QStringLiteral("No updates available now!"); }
    static QString NetworkText() { return QStringLiteral("Can not updating, please check your network connection!"); }
    static QString ServerText() { return QStringLiteral("Server is unavailable, please try again later!"); }
    static QString NotConfiguredText()
    {
        return QStringLiteral("No update address is configured in this build of the program.");
    }

signals:
    // True from the start of a check until its answer.
    void busyChanged(bool busy);
    void finished(const UpdateCheckResult& result);

private:
    void Received();
    UpdateCheckResult Decide(const QByteArray& text) const;
    void Finish(UpdateCheckResult result);

    UpdateConfig config_;
    UpdateNetwork& network_;
    QPointer<QNetworkReply> reply_;
    bool busy_ = false;
    bool userRequest_ = false;
};
