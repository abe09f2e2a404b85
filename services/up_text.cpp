/*
 * Splits the server's update text into version, message, link and file list, and compares version
 * numbers. ParseUpText works by position: the first line, then the first download marker after it,
 * then either a link or pairs of lines. Each missing part ends the parse early and leaves the
 * remaining fields at their defaults.
 */
#include "services/up_text.h"

#include <QLocale>

namespace {

const QString kDownload = QStringLiteral("<download>");
const QString kLink = QStringLiteral("<link>");
const QString kEnd = QStringLiteral("<end>");

QString WithoutCr(QString line)
{
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

std::optional<double> Decimal(const QString& text)
{
    bool ok = false;
    // The C locale keeps the point as decimal sign whatever the user's settings.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

UpText ParseUpText(const QByteArray& data)
{
    UpText up;
    const QString text = QString::fromUtf8(data);
    const qsizetype firstEnd = text.indexOf(QLatin1Char('\n'));
    up.version = WithoutCr(firstEnd < 0 ? text : text.left(firstEnd));
    const QString rest = firstEnd < 0 ? QString() : text.mid(firstEnd + 1);

    const qsizetype marker = rest.indexOf(kDownload);
    if (marker < 0)
        return up;
    up.hasDownload = true;
    const QString message = rest.left(marker);
    const qsizetype link = message.indexOf(kLink);
    if (link >= 0) {
        // The link runs to the message's last character, which closes the
        // message shown instead (normally the line end before the marker).
        up.hasLink = true;
        const qsizetype from = link + kLink.size();
        const qsizetype last = message.size() - 1;
        // For "New <link>abc" plus a line end, from is 10 and last is 13: the link is "abc" and
        // the message "New " plus the line end. Trimming also removes a CR.
        up.link = last > from ? message.mid(from, last - from).trimmed() : QString();
        up.message = message.left(link) + (last >= from ? message.mid(last) : QString());
        return up;
    }
    up.message = message;

    qsizetype listStart = rest.indexOf(QLatin1Char('\n'), marker);
    if (listStart < 0)
        return up;
    // "A", "F" and a final line end split into three entries; the empty third one is not an
    // incomplete pair.
    const QStringList lines = rest.mid(listStart + 1).split(QLatin1Char('\n'));
    // Steps by pairs, so the end marker is recognised only where an address is expected.
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        const QString address = WithoutCr(lines[i]);
        if (address == kEnd)
            break;
        if (i + 1 >= lines.size()) {
            // A last line with nothing after it is the text's own line end.
            if (!address.isEmpty())
                up.incompleteList = true;
            break;
        }
        up.files << UpFile{address, WithoutCr(lines[i + 1])};
    }
    return up;
}

std::optional<bool> IsNewerVersion(const QString& server, const QString& running)
{
    const std::optional<double> s = Decimal(server);
    if (!s)
        return std::nullopt;
    // An unreadable running version counts as 0. Values compare as decimals, so "2.10" is 2.1 and
    // not newer than "2.4".
    return *s > Decimal(running).value_or(0.0);
}
