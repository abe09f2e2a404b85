/*
 * Reports the first reason the path fails as a media input, going from missing name to empty file.
 */
#include "media/media_input_check.h"

#include <QFileInfo>

QString MediaInputProblem(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("No file name");
    const QFileInfo info(path);  // follows symbolic links
    if (!info.exists())
        return QStringLiteral("The file does not exist");
    // Tested before isFile(), which is false for a folder too.
    if (info.isDir())
        return QStringLiteral("Is a folder");
    if (!info.isFile())
        return QStringLiteral("Not a regular file");
    if (info.size() == 0)
        return QStringLiteral("The file is empty");
    return {};
}
