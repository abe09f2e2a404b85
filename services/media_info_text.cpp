/*
 * Turns the media layer's description text and the stream figures into the texts of the
 * information dialogs. MakeMediaInfoBoxes is the centre: each labelled value comes through
 * InfoValue, which relies on InfoLabel to find a label at a line's start, while frame size, rates
 * and channels are formatted from the numbers given. A label that is absent ends as empty text,
 * not as an error. The two time functions stand apart and format a moment or a file's creation
 * time.
 */
#include "services/media_info_text.h"

#include <QFileInfo>
#include <cmath>

namespace {

constexpr int kNameLimit = 256;
constexpr int kValueLimit = 51;

// The comma is looked for only within the 51 characters read: "Video: h264, 640x480" gives "h264",
// and a line without a comma comes back as read.
QString UpToComma(const QString& info, const QString& label)
{
    const QString line = InfoValue(info, label, kValueLimit);
    const int comma = line.indexOf(QLatin1Char(','));
    return comma < 0 ? line : line.left(comma);
}

// Negative figures mean "unknown" and leave the box empty.
QString UnlessNegative(const QString& text)
{
    // A minus sign anywhere counts, so this fits only a figure with its unit: "-1 Hz" becomes
    // empty.
    return text.contains(QLatin1Char('-')) ? QString() : text;
}

} // namespace

int InfoLabel(const QString& info, const QString& label)
{
    // At a line's start only: the first line holds the file's own name,
    // which may hold "Video: " or "Duration: " as well.
    for (int at = info.indexOf(label); at >= 0; at = info.indexOf(label, at + 1)) {
        if (at == 0 || info[at - 1] == QLatin1Char('\n') || info[at - 1] == QLatin1Char('\r'))
            return at;
    }
    return -1;
}

QString InfoValue(const QString& info, const QString& label, int limit)
{
    const int at = InfoLabel(info, label);
    if (at < 0)
        return {};
    const int start = at + label.size();
    int end = start;
    const int stop = limit < 0 ? info.size() : std::min<int>(info.size(), start + limit);
    while (end < stop && info[end] != QLatin1Char('\r') && info[end] != QLatin1Char('\n'))
        ++end;
    return info.mid(start, end - start);
}

// 30000/1001 rounds to 29.97; 25/1 goes from "25.00" to "25", and 1/2 from "0.50" to ".5". A tiny
// rate such as 1/1000 ends as "0" and is cleared. Two decimals are always printed first, so the
// stripping of zeros halts at the point and 100 keeps its own.
QString FrameRateFigure(int num, int den)
{
    if (den == 0 || num == 0)
        return {};
    const double rate = std::nearbyint(double(num) / den * 100.0) / 100.0;
    QString text = QString::number(rate, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    else if (text == QStringLiteral("0"))
        text.clear();
    return text;
}

TMediaInfoBoxes MakeMediaInfoBoxes(const TMediaInfoInput& in)
{
    TMediaInfoBoxes b;
    const QString path = InfoValue(in.InfoText, QStringLiteral("File Name: "), kNameLimit);
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        b.FileName = file.fileName();
        // QFileInfo gives "." as the path of a bare name, so without a slash the folder is left
        // empty instead.
        b.Folder = path.contains(QLatin1Char('/')) ? file.path() : QString();
    }
    b.Duration = InfoValue(in.InfoText, QStringLiteral("Duration: "), kValueLimit);
    b.BitRate = InfoValue(in.InfoText, QStringLiteral("Bit Rate: "), kValueLimit);
    b.FileSize = InfoValue(in.InfoText, QStringLiteral("File Size: "), kValueLimit);
    b.VideoCodec = UpToComma(in.InfoText, QStringLiteral("Video: "));
    b.AudioCodec = UpToComma(in.InfoText, QStringLiteral("Audio: "));
    b.FrameSize = QStringLiteral("%1 X %2 pixels").arg(in.Width).arg(in.Height);
    b.FrameRate = FrameRateFigure(in.FrameRateNum, in.FrameRateDen) + QStringLiteral(" fps");
    // A quotient, not an integer division: 128500 bit/s is "128.5", and an
    // unknown -1 stays negative ("-0.001") instead of reading "0".
    b.AudioBitRate = UnlessNegative(QString::number(double(in.AudioBitRate) / 1000.0, 'g', 15) + QStringLiteral(" kbps"));
    b.SampleRate = UnlessNegative(QString::number(in.SampleRate) + QStringLiteral(" Hz"));
    b.Channels = UnlessNegative(QString::number(in.Channels));
    return b;
}

QString InfoTimeText(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    // "ssss" is the seconds twice (10:20:3030), as the dialogs show them.
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd,hh:mm:ssss"));
}

QString FileCreatedText(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    const QDateTime born = file.birthTime();
    return InfoTimeText(born.isValid() ? born : file.lastModified());
}
