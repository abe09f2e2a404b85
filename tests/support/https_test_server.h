#pragma once
// A small HTTPS server on 127.0.0.1 for tests of code that fetches over the
// network. Its certificate is made at run time (the openssl command) and is
// trusted by nobody: a test trusts it by handing Authority() to the code
// under test. Each path answers as configured; every request is counted.
// A plain TCP listener (PlainUrl) counts connections, to show that plain http
// was never reached.
//
// Thread: the test's thread (the server works in its event loop).
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslServer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

struct TestResponse {
    explicit TestResponse(QByteArray body = {}, int status = 200) : body(std::move(body)), status(status) {}
    TestResponse& Announce(qint64 size) { announced = size; return *this; }
    TestResponse& WithoutLength() { noLength = true; return *this; }
    TestResponse& RedirectTo(const QUrl& url) { status = 302; location = url.toEncoded(); return *this; }
    TestResponse& StallAfter(qint64 size) { stallAfter = size; return *this; }

    QByteArray body;
    int status = 200;
    qint64 announced = -1;  // Content-Length; -1: the body's size
    bool noLength = false;  // send no Content-Length (the end is the close)
    QByteArray location;    // Location header (redirects)
    qint64 stallAfter = -1; // send this much of the body, then hold the connection
};

class HttpsTestServer : public QObject {
    Q_OBJECT
public:
    HttpsTestServer();
    ~HttpsTestServer() override;

    // Empty when the server could not start (reason in Problem()).
    QString Problem() const { return problem_; }
    QUrl Url(const QString& path) const;
    QUrl PlainUrl(const QString& path) const;
    void Set(const QString& path, const TestResponse& response) { routes_[path] = response; }
    int Requests(const QString& path) const { return counts_.value(path); }
    // Answers to path handed whole to the system's socket.
    int Sent(const QString& path) const { return sent_.value(path); }
    int PlainConnections() const { return plainConnections_; }
    QStringList UserAgents() const { return userAgents_; }

    // The certificate of every server of this test program.
    static QSslCertificate Authority();

private:
    void Serve(QTcpSocket* socket);

    QSslServer server_;
    QTcpServer plain_;
    QHash<QString, TestResponse> routes_;
    QHash<QString, int> counts_;
    QHash<QString, int> sent_;
    QStringList userAgents_;
    QList<QPointer<QTcpSocket>> held_;
    int plainConnections_ = 0;
    QString problem_;
};
