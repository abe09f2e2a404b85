#pragma once
// UpdateNetwork: the HTTP access of the update check and download, on
// QtNetwork. Only https addresses are fetched, and a redirect is followed
// only to another https address; certificates are verified against the
// system's authorities (and the extra ones given, which tests use for a
// server of their own). The system's proxy settings apply, and the program's
// file name is the user agent. Replies are asynchronous: nothing here waits.
//
// Owns its QNetworkAccessManager; each reply it hands out is owned by the
// caller (deleteLater when done). Thread: the interface thread.
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class QNetworkReply;

class UpdateNetwork : public QObject {
    Q_OBJECT
public:
    UpdateNetwork(QString userAgent, QList<QSslCertificate> extraAuthorities, QObject* parent = nullptr);

    // A GET of address, or nullptr when the address is not https.
    QNetworkReply* Get(const QUrl& address);

    // No data for this long fails the transfer (a stalled server).
    static constexpr int kTransferTimeoutMs = 30000;

private:
    QNetworkAccessManager manager_;
    QString userAgent_;
    QList<QSslCertificate> extraAuthorities_;
};
