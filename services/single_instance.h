#pragma once
// One running copy per program and user. The first start holds a lock file
// and listens on a local socket named after the program; a later start finds
// the lock held, asks the first copy to restore and raise its window, and
// is told to end.
//
// Thread: interface thread. The object lives as long as the program.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: "Tessaline" or "Quorvane"; folder: where the lock lives (the
    // user's runtime folder when empty).
    explicit SingleInstance(const QString& name, const QString& folder = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // The lock file of program name for this user; folder as above. Other
    // programs (the uninstaller) look at it to tell whether a copy runs.
    static QString LockPath(const QString& name, const QString& folder = QString());

    // True when this is the first copy (it then listens for later starts),
    // also when no lock can be made at all (logged; the copy runs unguarded).
    // False when another copy runs: that copy has been asked to raise itself.
    bool Acquire();

signals:
    // A later start asked this copy to bring its window to the front.
    void raiseRequested();

private:
    bool NotifyFirst();

    QString name_;
    QString lockPath_;
    QString socketName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
