#include "tests/support/test_clips.h"

#include <QDir>
#include <stdexcept>

QString MakeTestClip(const QString& folder, const QString& name, const ClipSpec& spec, const ClipPainter& painter)
{
    const QString path = QDir(folder).filePath(name);
    if (const MediaError error = WriteClip(path, spec, painter); error.IsError())
        throw std::runtime_error(("MakeTestClip failed: " + error.message).toStdString());
    return path;
}

int PatternFrameNumber(const QImage& frame)
{
    if (frame.isNull() || frame.width() < 8 || frame.height() < 8)
        return -1;
    const QRgb c = frame.pixel(4, 4);
    const int grey = (qRed(c) + qGreen(c) + qBlue(c) + 1) / 3;
    return ((grey + 4) / 8) % 32;
}
