/*
 * Logs platform calls in order and answers them all with one shared result. Each override goes
 * through Record, which holds the lock while it appends, so calls from several threads leave whole
 * entries.
 */
#pragma once
// A platform for tests: records every call as "Name:argument" and answers
// with the configured result. Never touches the desktop.
#include "services/platform.h"

#include <QMutex>
#include <QStringList>

class FakePlatform : public Platform {
public:
    bool OpenUrl(const QUrl& url) override { return Record("OpenUrl", url.toString()); }
    bool OpenPath(const QString& path) override { return Record("OpenPath", path); }
    bool ShowInFileManager(const QString& path) override { return Record("ShowInFileManager", path); }
    bool PlayWave(const QString& path) override { return Record("PlayWave", path); }
    bool StartProgram(const QString& path) override { return Record("StartProgram", path); }
    // With no argument the entry still ends in the colon: "Shutdown:".
    bool Shutdown() override { return Record("Shutdown", QString()); }
    bool Restart() override { return Record("Restart", QString()); }
    bool SetCurrentThreadPriority(int mode) override
    {
        return Record("SetCurrentThreadPriority", QString::number(mode));
    }

    // Returns a copy, so a test can inspect it while other threads go on recording.
    QStringList calls() const
    {
        QMutexLocker lock(&lock_);
        return calls_;
    }
    // Forgets the recorded calls but leaves result as configured.
    void clear()
    {
        QMutexLocker lock(&lock_);
        calls_.clear();
    }
    bool result = true;

private:
    bool Record(const char* name, const QString& arg)
    {
        QMutexLocker lock(&lock_);
        calls_ << QString::fromLatin1(name) + QLatin1Char(':') + arg;
        return result;
    }

    mutable QMutex lock_;
    QStringList calls_;
};
