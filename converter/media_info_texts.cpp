/*
 * Turns a media description, stream figures and a file time into the strings of the information
 * dialog. MediaInfoTexts does the main work: it picks labelled lines out through DescriptionValue,
 * formats the rate through FrameRateText and the date through CreationTimeText. FileCreationTime
 * stands apart and can supply the time passed in as created.
 */
#include "converter/media_info_texts.h"

#include <QFileInfo>

namespace {

// "File Name: " holds a whole path; the other values are short.
constexpr int kNameLimit = 256;
constexpr int kValueLimit = 51;

}  // namespace

QString DescriptionValue(const QString& description, const QString& label, bool stopAtComma, int limit)
{
    qsizetype at = description.indexOf(label);
    // A hit inside a line is skipped and the search goes on one character further. When no hit is
    // left, at becomes -1, which ends the loop too.
    while (at > 0 && description[at - 1] != QLatin1Char('\n') && description[at - 1] != QLatin1Char('\r'))
        at = description.indexOf(label, at + 1);
    if (at < 0)
        return {};
    const qsizetype start = at + label.size();
    qsizetype length = 0;
    while (length < limit && start + length < description.size()) {
        const QChar c = description[start + length];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || (stopAtComma && c == QLatin1Char(',')))
            break;
        ++length;
    }
    return description.mid(start, length);
}

QString FrameRateText(int num, int den)
{
    if (num <= 0 || den <= 0)
        return QStringLiteral("0");
    QString text = QString::number(double(num) / den, 'f', 2);
    // Two decimals are always written, so the zeros stripped here lie behind the point: 25/1 gives
    // "25.00", then "25.", then "25", while 30 cannot shrink to 3.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString CreationTimeText(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd,hh:mm:ssss"));
}

TMediaInfoTexts MediaInfoTexts(const QString& description, const MediaVideoInfo& video, const MediaAudioInfo& audio,
                               const QDateTime& created)
{
    TMediaInfoTexts t;
    const QString path = DescriptionValue(description, QStringLiteral("File Name: "), false, kNameLimit);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1, so the whole text becomes the name and the folder
    // stays empty.
    t.FileName = path.mid(slash + 1);
    t.Folder = slash >= 0 ? path.left(slash + 1) : QString();
    t.Duration = DescriptionValue(description, QStringLiteral("Duration: "), false, kValueLimit);
    // The media layer gives the rate with its own unit ("1250 kb/s"); the
    // box carries the program's unit instead of both.
    QString rate = DescriptionValue(description, QStringLiteral("Bit Rate: "), false, kValueLimit);
    if (rate.endsWith(QStringLiteral(" kb/s")))
        rate.chop(5);
    // Only a whole number gets the unit: "1250 kb/s" becomes "1250", then "1250 kbps". Other text,
    // or an empty value, is shown as it came.
    bool numeric = false;
    rate.toLongLong(&numeric);
    t.BitRate = numeric ? rate + QStringLiteral(" kbps") : rate;
    t.FileSize = DescriptionValue(description, QStringLiteral("File Size: "), false, kValueLimit);
    t.Created = CreationTimeText(created);
    t.VideoCodec = DescriptionValue(description, QStringLiteral("Video: "), true, kValueLimit);
    t.Resolution = QStringLiteral("%1 X %2 pixels").arg(video.width).arg(video.height);
    t.FrameRate = FrameRateText(video.frameRateNum, video.frameRateDen) + QStringLiteral(" fps");
    t.AudioCodec = DescriptionValue(description, QStringLiteral("Audio: "), true, kValueLimit);
    // A negative figure means unknown, while 0 is still shown. 127500 gives "127.5 kbps".
    if (audio.bitRate >= 0)
        t.AudioBitRate = QString::number(double(audio.bitRate) / 1000.0, 'g', 15) + QStringLiteral(" kbps");
    if (audio.sampleRate >= 0)
        t.SampleRate = QString::number(audio.sampleRate) + QStringLiteral(" Hz");
    if (audio.channels >= 0)
        t.Channels = QString::number(audio.channels);
    return t;
}

QDateTime FileCreationTime(const QString& path)
{
    const QFileInfo info(path);
    const QDateTime born = info.birthTime();
    return born.isValid() ? born : info.lastModified();
}
