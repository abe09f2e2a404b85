/*
 * Tests a file from the cheapest check to the dearest, from path and byte count through type and
 * stated size to a full decode of the first frame, and returns at the first that fails.
 */
#include "watermark/job/picture_check.h"

#include <QFileInfo>
#include <QImageReader>

QString PictureProblem(const QString& path)
{
    const QFileInfo info(path);
    const QString name = QStringLiteral("\"") + info.fileName() + QStringLiteral("\"");
    if (path.isEmpty() || !info.isFile())
        return QStringLiteral("The picture %1 can not be found.").arg(name);
    if (info.size() == 0)
        return QStringLiteral("The picture %1 is empty (0 bytes).").arg(name);
    QImageReader reader(path);
    if (!reader.canRead())
        return QStringLiteral("The file %1 is not a picture this program can read.").arg(name);
    const QSize size = reader.size();
    // A reader that can not tell the size yields an invalid one, and then only the decode decides.
    // Both limits count: 10000 × 10000 passes the side limit but has 100,000,000 pixels, over the
    // 67,108,864 allowed.
    if (size.isValid() && (size.width() > MaxPictureSide || size.height() > MaxPictureSide ||
                           qint64(size.width()) * size.height() > MaxPicturePixels))
        return QStringLiteral("The picture %1 is too large (%2 × %3 pixels); the largest a watermark may be is "
                              "%4 pixels a side.")
            .arg(name)
            .arg(size.width())
            .arg(size.height())
            .arg(MaxPictureSide);
    const QImage first = reader.read();
    if (first.isNull())
        return QStringLiteral("The picture %1 is damaged and can not be loaded (%2).").arg(name, reader.errorString());
    return {};
}
