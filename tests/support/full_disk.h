#pragma once
// A small file system of its own (tmpfs) mounted on a folder, for tests of
// writes on a full disk. Needs the right to mount (the tests run as the
// superuser in CI); Mounted() is false otherwise and the test skips.
#include <QByteArray>
#include <QString>

class FullDisk {
public:
    // Mounts a 16 KiB file system on folder (created when missing).
    explicit FullDisk(const QString& folder);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool Mounted() const { return mounted_; }
    // Writes `name` and then fills what space is left with the file "filler".
    bool Put(const QString& name, const QByteArray& bytes);
    void Fill();

private:
    QString folder_;
    bool mounted_ = false;
};
