/*
 * Serves canned responses over HTTPS on a loopback port, with a certificate the openssl program
 * makes on first use. The constructor either starts both listeners or leaves the reason in
 * problem_. Each request is read up to its blank line, recorded, answered from routes_ by path and
 * its connection closed, unless the route stalls. A second, plain listener counts connections and
 * drops them unanswered. All of it runs on signals, so the event loop must be turning.
 */
#include "tests/support/https_test_server.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>

namespace {

// A non-empty problem means the certificate and key can not be used.
struct Identity {
    QSslCertificate certificate;
    QSslKey key;
    QString problem;
};

// A fresh certificate for 127.0.0.1, made once per test program.
const Identity& TestIdentity()
{
    // The result is kept whether it worked or not, so a failure is not tried again. Both files are
    // read into memory before the temporary folder goes away.
    static const Identity identity = [] {
        Identity id;
        QTemporaryDir dir;
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                       "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
        // A missing openssl program ends up here too, as the wait then returns false.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            id.problem = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
            return id;
        }
        QFile cert(dir.filePath(QStringLiteral("cert.pem")));
        QFile key(dir.filePath(QStringLiteral("key.pem")));
        if (cert.open(QIODevice::ReadOnly))
            id.certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
        // The algorithm given here has to match the "ec" key requested above, or the key comes
        // back null.
        if (key.open(QIODevice::ReadOnly))
            id.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
        if (id.certificate.isNull() || id.key.isNull())
            id.problem = QStringLiteral("the test certificate could not be read");
        return id;
    }();
    return identity;
}

} // namespace

// The certificate is self-signed, so a client that takes it as an authority accepts this server.
// It is null if making it failed.
QSslCertificate HttpsTestServer::Authority()
{
    return TestIdentity().certificate;
}

HttpsTestServer::HttpsTestServer()
{
    const Identity& id = TestIdentity();
    problem_ = id.problem;
    if (!problem_.isEmpty())
        return;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(id.certificate);
    ssl.setPrivateKey(id.key);
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(ssl);
    // No port is named, so the system picks free ones and servers can run side by side; Url() and
    // PlainUrl() read them back.
    if (!server_.listen(QHostAddress::LocalHost) || !plain_.listen(QHostAddress::LocalHost)) {
        problem_ = QStringLiteral("cannot listen on 127.0.0.1");
        return;
    }
    // Raised once a connection is ready to be taken, which for TLS is after the handshake;
    // newConnection can come earlier.
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            Serve(socket);
    });
    connect(&plain_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = plain_.nextPendingConnection()) {
            ++plainConnections_;
            socket->close();
            socket->deleteLater();
        }
    });
}

HttpsTestServer::~HttpsTestServer()
{
    // Stalled sockets are still open here. A client may have closed one already, which deletes it
    // and clears its pointer.
    for (const QPointer<QTcpSocket>& s : held_)
        if (s)
            s->abort();
}

QUrl HttpsTestServer::Url(const QString& path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(path));
}

QUrl HttpsTestServer::PlainUrl(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(plain_.serverPort()).arg(path));
}

void HttpsTestServer::Serve(QTcpSocket* socket)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        // A request may arrive in pieces; they are gathered on the socket until the blank line is
        // there.
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = request.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        // "GET /a.bin HTTP/1.1" gives "a.bin". A malformed first line gives an empty path, since
        // value() tolerates a missing part.
        const QString path = QString::fromLatin1(first.value(1)).mid(1);
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("user-agent:"))
                userAgents_ << QString::fromLatin1(line.mid(11).trimmed());
        // Counted before the lookup, so requests answered with 404 count as well.
        ++counts_[path];

        const TestResponse r = routes_.value(path, TestResponse("not here", 404));
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + (r.status < 400 ? " OK" : " Error") + "\r\n";
        // An announced length may differ from the body: 10 announced for 5 bytes looks like a
        // broken transfer once the connection closes.
        if (!r.noLength)
            head += "Content-Length: " + QByteArray::number(r.announced >= 0 ? r.announced : r.body.size()) + "\r\n";
        if (!r.location.isEmpty())
            head += "Location: " + r.location + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        // Sends the head and the first stallAfter bytes, then leaves the connection open so the
        // client keeps waiting; 0 sends the head alone.
        if (r.stallAfter >= 0) {
            socket->write(r.body.left(r.stallAfter));
            held_ << socket;
            return;
        }
        socket->write(r.body);
        if (auto* ssl = qobject_cast<QSslSocket*>(socket))
            connect(ssl, &QSslSocket::encryptedBytesWritten, this, [this, ssl, path] {
                // Counts a response once its last encrypted byte has been written out. The signal
                // can come several times, so the "sent" mark keeps it to one count.
                if (ssl->bytesToWrite() == 0 && ssl->encryptedBytesToWrite() == 0 && !ssl->property("sent").toBool()) {
                    ssl->setProperty("sent", true);
                    ++sent_[path];
                }
            });
        // Closes only after pending bytes are written, so the body is not cut short.
        socket->disconnectFromHost();
    });
}
