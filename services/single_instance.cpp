/*
 * Keeps one copy running per user by pairing a lock file with a local socket. Acquire tries the
 * lock: the winner becomes the server and emits raiseRequested when a client sends "raise", while
 * a loser acts as the client through NotifyFirst. The lock alone decides who is first; the socket
 * only carries the request. Both names derive from the same program name and user id, so the
 * copies find each other.
 */
#include "services/single_instance.h"

#include "services/log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

SingleInstance::SingleInstance(const QString& name, const QString& folder, QObject* parent)
    : QObject(parent), name_(name), lockPath_(LockPath(name, folder))
{
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // Zero turns off expiry by age, so a copy that runs for days keeps its lock; QLockFile still
    // detects a holder whose process is gone.
    lock_->setStaleLockTime(0);
    // Socket names are per user so two users each get their own copy.
    const QString id = QFileInfo(lockPath_).completeBaseName();
    socketName_ =
        folder.isEmpty() ? id : QFileInfo(lockPath_).absoluteDir().filePath(id + QLatin1String(".sock"));
}

QString SingleInstance::LockPath(const QString& name, const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    const QString id = name + QLatin1Char('-') + QString::number(getuid());
    return QDir(dir).filePath(id + QLatin1String(".lock"));
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
    if (lock_)
        lock_->unlock();
}

bool SingleInstance::Acquire()
{
    if (!lock_->tryLock(0)) {
        if (lock_->error() != QLockFile::LockFailedError) {
            // No lock can be made at all (folder missing or not writable):
            // nobody else holds it either, so this copy runs, unguarded.
            LogMessage(QStringLiteral("Single instance: cannot create the lock file in ") +
                       QFileInfo(lockPath_).absolutePath());
            return true;
        }
        // The holder may still be starting its server: try for a moment.
        NotifyFirst();
        // False even when nobody answered: the held lock is what counts.
        return false;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A crashed copy leaves its socket file behind, and listen would then fail. This must come
    // after the lock is won, or it would cut off the running copy's socket.
    QLocalServer::removeServer(socketName_);
    server_->listen(socketName_);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("raise"))
                    emit raiseRequested();
                // Hanging up ends the wait for disconnection in the other copy's NotifyFirst.
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

bool SingleInstance::NotifyFirst()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000) {
        QLocalSocket s;
        s.connectToServer(socketName_);
        if (s.waitForConnected(500)) {
            s.write("raise\n");
            s.waitForBytesWritten(500);
            s.waitForDisconnected(500);
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}
