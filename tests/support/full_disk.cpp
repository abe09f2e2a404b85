/*
 * Mounts a 16 KiB tmpfs over a folder and fills it, so that later writes there run out of space.
 */
#include "tests/support/full_disk.h"

#include <QDir>
#include <QFile>
#include <sys/mount.h>

FullDisk::FullDisk(const QString& folder) : folder_(folder)
{
    QDir().mkpath(folder_);
    mounted_ = mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0, "size=16k") == 0;
}

FullDisk::~FullDisk()
{
    // Detaching works even while a file in the folder is still open.
    if (mounted_)
        umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

bool FullDisk::Put(const QString& name, const QByteArray& bytes)
{
    QFile f(folder_ + QLatin1Char('/') + name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

void FullDisk::Fill()
{
    QFile filler(folder_ + QStringLiteral("/filler"));
    // Unbuffered, so a full disk shows at once as a short write and ends the loop.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) {
    }
}
