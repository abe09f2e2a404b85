#include "services/replace_file.h"

#include <QSaveFile>
#include <cerrno>
#include <unistd.h>

bool ReplaceFileContents(const QString& path, const QByteArray& data)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (out.write(data) != data.size())
        return false; // the temporary file goes with `out`
    // A file system that cannot sync at all is no reason to refuse.
    if (::fsync(out.handle()) != 0 && errno != EINVAL && errno != ENOTSUP && errno != ENOSYS)
        return false;
    return out.commit();
}
