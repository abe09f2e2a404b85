/*
 * Makes small media files for tests and reads a frame's number back from its grey corner block; a
 * file that cannot be written throws.
 */
#include "tests/support/test_clips.h"

#include <QDir>
#include <QFile>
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
    // Adding 4 rounds to the nearest step of 8, so slightly changed greys still count: 43 gives 47
    // / 8 = 5, and 254 gives 32, which wraps to 0.
    return ((grey + 4) / 8) % 32;
}

void MakeTestWave(const QString& path)
{
    const quint32 rate = 8000;
    QByteArray samples;
    // 800 samples; the level flips every 8, so a period is 16 and 8000 / 16 = 500.
    for (quint32 i = 0; i < rate / 10; ++i)
        samples.append(char((i / 8) % 2 ? 0xC0 : 0x40)); // a 500 Hz square wave
    auto u32 = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    auto u16 = [](quint16 v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); };
    // 36 is what follows this size besides the samples: 4 for "WAVE", 24 for the fmt chunk, 8 for
    // the data header.
    QByteArray data = "RIFF" + u32(36 + quint32(samples.size())) + "WAVE";
    data += "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate) + u16(1) + u16(8);
    data += "data" + u32(quint32(samples.size())) + samples;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        throw std::runtime_error("cannot write the test wave " + path.toStdString());
}
