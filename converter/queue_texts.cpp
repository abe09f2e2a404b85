/*
 * Formats sizes and durations for the queue's columns, builds the file dialog's filter texts, and
 * picks media files out of a folder. The filter functions share the pattern strings in the unnamed
 * namespace and go through FilterText, which adds the upper-case twins. The folder test reads its
 * own list of extensions, so a new type has to be entered in both places.
 */
#include "converter/queue_texts.h"

#include <QDir>
#include <QFileInfo>

QString FileSizeText(int64_t bytes)
{
    QString text;
    // Each limit belongs to the larger unit: 1023 gives "1023 BYTE", 1024 gives "1.00 KB".
    if (bytes < 1024)
        text = QStringLiteral("%1 Byte").arg(bytes);
    else if (bytes < 1048576)
        text = QString::asprintf("%.2f KB", bytes / 1024.0);
    else if (bytes < 1073741824)
        text = QString::asprintf("%.2f MB", bytes / 1048576.0);
    else
        text = QString::asprintf("%.2f GB", bytes / 1073741824.0);
    return text.toUpper();
}

QString EstimateSize(int64_t duration, int64_t audioBitrate, int64_t videoBitrate)
{
    // Bits per second / 1000 / 8 is kB per second: 10 s at 192000 and 0 bit/s is 10 * 24 / 1000,
    // so "0.24 MB".
    const double mb = (duration / 1000000.0) * (audioBitrate / 1000.0 / 8 + videoBitrate / 1000.0 / 8) / 1000.0;
    return QString::number(mb, 'f', 2) + QStringLiteral(" MB");
}

QString DescriptionDuration(const QString& infoText)
{
    const QString label = QStringLiteral("Duration: ");
    const int at = infoText.indexOf(label);
    if (at < 0)
        return {};
    const int from = at + int(label.size());
    // With no '\r' after the label the value ends at '\n', and with neither it runs to the end of
    // the text.
    int end = infoText.indexOf(QLatin1Char('\r'), from);
    if (end < 0)
        end = infoText.indexOf(QLatin1Char('\n'), from);
    return (end < 0 ? infoText.mid(from) : infoText.mid(from, end - from)).trimmed();
}

namespace {

// Each filter's patterns as the design lists them. File names on this
// platform are case sensitive, so every pattern is offered in lower and in
// upper case (the dialog would otherwise miss "clip.MP4" or "song.mp3").
struct Filter {
    const char* name;
    const char* patterns;
};
const Filter kVideoFilters[] = {
    {"AVI", "*.avi *.avm *.avs"},
    {"MPEG", "*.mpg *.mpeg *.m1v *.mp2 *.dat"},
    {"Windows Media", "*.wmv *.wm *.asf"},
    {"DVD", "*.vob"},
    {"MicroSoft TV", "*.dvr-ms"},
    {"RealMedia", "*.rm *.rmvb"},
    {"Flash Video", "*.flv *.swf"},
    {"QuickTime", "*.mov"},
    {"Other Video Files", "*.mp4 *.3gp *.mkv *.ogm *.ts *.tp *.ifo *.nsv *.m2ts *.mts"},
};
// The pieces are joined without a separator, so the first must end in a space or two patterns
// would fuse.
const char* const kAudioPatterns = "*.mp3 *.aac *.wav *.wma *.cda *.flac *.m4a *.mid *.mka *.mp2 *.mpa *.mpc "
                                   "*.ape *.ofr *.ogg *.ra *.wv *.tta *.ac3 *.dts";
const char* const kVideoPatterns = "*.avi *.avm *.asf *.wmv *.avs *.flv *.swf *.mkv *.mov *.3gp *.mp4 *.mpg "
                                   "*.mpeg *.dat *.ogm *.vob *.rm *.rmvb *.ts *.tp *.ifo *.nsv *.m2ts *.mts";

// A pattern without letters is the same in upper case and is not listed twice. "*.avi *.3gp"
// becomes "*.avi *.3gp *.AVI *.3GP".
QString BothCases(const QString& patterns)
{
    QStringList out;
    for (const QString& p : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << p.toLower();
    for (const QString& p : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!out.contains(p.toUpper()))
            out << p.toUpper();
    return out.join(QLatin1Char(' '));
}

QString FilterText(const QString& name, const QString& patterns)
{
    return name + QStringLiteral(" (") + BothCases(patterns) + QLatin1Char(')');
}

}  // namespace

QString AddFilesDefaultFilter()
{
    return FilterText(QStringLiteral("All Supported Audio/Video Files"),
                      QLatin1String(kAudioPatterns) + QLatin1Char(' ') + QLatin1String(kVideoPatterns));
}

QStringList AddFilesFilters()
{
    QStringList filters;
    for (const Filter& f : kVideoFilters)
        filters << FilterText(QLatin1String(f.name), QLatin1String(f.patterns));
    // The combined entry is the very text AddFilesDefaultFilter() returns, so the dialog can find
    // it in the list to preselect it.
    filters << FilterText(QStringLiteral("All Supported Audio Files"), QLatin1String(kAudioPatterns))
            << FilterText(QStringLiteral("All Supported Video Files"), QLatin1String(kVideoPatterns))
            << AddFilesDefaultFilter() << QStringLiteral("All Files (*)");
    return filters;
}

bool IsFolderMediaName(const QString& fileName)
{
    static const QString kKnown = QStringLiteral(
        "*.avi*.avm*.avs|*.mpg*.mpeg*.m1v*.mp2*.dat|*.wmv*.wm*.asf|*.vob|*.dvr-ms|*.rm*.rmvb|*.flv|*.mov|"
        "*.mp4*.3gp*.mkv*.ogm*.ts*.tp*.ifo*.nsv*.mp3*.aac*.wav*.wma*.cda*.flac*.m4a*.mid*.mka*.mp2*.mpa*.mpc*"
        ".ape*.ofr*.ogg*.ra*.wv*.tta*.ac3*.dts");
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // A plain substring search: "Clip.MKV" gives ".mkv", which is found, while ".swf", though
    // offered in the dialog, is not.
    return kKnown.contains(fileName.mid(dot).toLower());
}

QStringList FolderMediaFiles(const QString& folder)
{
    QStringList files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : entries) {
        // Names starting with a dot are left out here, whatever the system counts as hidden.
        if (info.fileName().startsWith(QLatin1Char('.')) || !IsFolderMediaName(info.fileName()))
            continue;
        files << info.absoluteFilePath();
    }
    return files;
}
