/*
 * Translates between the manifest's bytes and its entries, in both directions. For reading,
 * LoadManifest splits the file with SplitManifestLines and checks the header, and
 * ParseManifestEntry then interprets a single line. For writing, the three entry functions put the
 * markers in front that ParseManifestEntry takes off, and ManifestText joins the lines.
 */
#include "uninstall/manifest.h"

#include <QFile>

ManifestLoad LoadManifest(const QString& path)
{
    ManifestLoad load;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        load.error = file.exists() ? path + QStringLiteral(" cannot be read: ") + file.errorString()
                                   : path + QStringLiteral(" is missing.");
        return load;
    }
    load.lines = SplitManifestLines(file.readAll());
    // A read error can leave a partial list, so it is checked before the header and the lines are
    // thrown away. An empty file has no first line; value(0) then gives an empty string, which
    // fails the header check.
    if (file.error() != QFileDevice::NoError) {
        load.lines.clear();
        load.error = path + QStringLiteral(" cannot be read: ") + file.errorString();
    } else if (load.lines.value(0) != QLatin1String(Manifest::kHeader)) {
        load.lines.clear();
        load.error = path + QStringLiteral(" does not begin with the line \"") +
                     QLatin1String(Manifest::kHeader) + QStringLiteral("\".");
    }
    return load;
}

// Splits the raw bytes and decodes each line by itself. "a\r\n\nb" gives "a", "" and "b": CR LF
// counts once, and the extra LF makes an empty line.
QStringList SplitManifestLines(const QByteArray& data)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        lines << QFile::decodeName(data.mid(start, i - start));
        if (data[i] == '\r' && i + 1 < n && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << QFile::decodeName(data.mid(start));
    return lines;
}

ManifestEntry ParseManifestEntry(const QString& line)
{
    // sizeof counts the terminating zero, hence the - 1: 7 - 1 drops the six characters of the
    // marker.
    if (line.contains(QLatin1String(Manifest::kSubtreeMarker)))
        return {ManifestEntry::Kind::FolderUpward, line.mid(int(sizeof Manifest::kSubtreeMarker) - 1)};
    if (line.contains(QLatin1String(Manifest::kFolderMarker)))
        return {ManifestEntry::Kind::Folder, line.mid(int(sizeof Manifest::kFolderMarker) - 1)};
    return {ManifestEntry::Kind::File, line};
}

QByteArray ManifestText(const QStringList& entries)
{
    QByteArray text = QByteArray(Manifest::kHeader) + "\r\n";
    for (const QString& e : entries)
        text += QFile::encodeName(e) + "\r\n";
    return text;
}

QString FileEntry(const QString& path)
{
    return path;
}

QString FolderEntry(const QString& path)
{
    return QLatin1String(Manifest::kFolderMarker) + path;
}

QString FolderUpwardEntry(const QString& path)
{
    return QLatin1String(Manifest::kSubtreeMarker) + path;
}
