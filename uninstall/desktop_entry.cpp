/*
 * Builds the text of the programs' menu entries and later finds and removes those of one
 * installation. The link between the two halves is the "Path" key: DesktopEntryText writes the
 * cleaned program folder there in escaped form, and DesktopEntryBelongsTo unescapes it and
 * compares it with the folder it is given. A change to the escaping on one side therefore needs
 * the same change on the other. RemoveDesktopEntries takes the file names to look for from
 * DesktopPrograms, so an entry dropped from that table is no longer removed.
 */
#include "uninstall/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A string value: backslash is the only character a path may hold that the
// format escapes (line breaks are refused before this).
QString StringValue(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return out;
}

// Undoes StringValue and also reads the escapes for space, line feed, tab and carriage return:
// /my\sdir becomes "/my dir". It goes through the text once, because replacing one escape after
// another would misread an escaped backslash followed by an s as a space. A backslash at the very
// end is kept, and before any other character it is dropped.
QString UnescapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar e = value[++i];
        if (e == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (e == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (e == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (e == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += e;
    }
    return out;
}
} // namespace

QList<DesktopProgram> DesktopPrograms()
{
    return {
        {QStringLiteral("Quorvane.desktop"), QStringLiteral("Quorvane"), QStringLiteral("Video Converter"),
         QStringLiteral("Convert video and audio files"), QStringLiteral("quorvane"),
         QStringLiteral("icons/quorvane.svg"), true},
        {QStringLiteral("Tessaline.desktop"), QStringLiteral("Tessaline"),
         QStringLiteral("Video Watermarker"),
         QStringLiteral("Stamp text, picture and shape watermarks onto videos"), QStringLiteral("tessaline"),
         QStringLiteral("icons/tessaline.svg"), false},
    };
}

QString UserApplicationsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

// Escapes in two layers, inner one first: the quoting rules of "Exec", then the string value. So
// /a$b becomes /a\$b and ends up as "/a\\$b", and a single backslash in the path ends up as four.
// The outer quotes are added after the loop, so they are not escaped themselves.
QString DesktopExecArgument(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // A lone % would start a field code.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return StringValue(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

QByteArray DesktopEntryText(const DesktopProgram& program, const QString& programDir)
{
    // Cleaning drops a trailing slash, so the paths joined below do not get a double one.
    const QString dir = QDir::cleanPath(programDir);
    const QString exe = dir + QLatin1Char('/') + program.executable;
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.4\n");
    text += QStringLiteral("Name=") + program.name + QLatin1Char('\n');
    text += QStringLiteral("GenericName=") + program.genericName + QLatin1Char('\n');
    text += QStringLiteral("Comment=") + program.comment + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + DesktopExecArgument(exe) + QLatin1Char('\n');
    // This key holds a plain path, not a command line, so it gets the string escape but no quotes.
    text += QStringLiteral("TryExec=") + StringValue(exe) + QLatin1Char('\n');
    text += QStringLiteral("Path=") + StringValue(dir) + QLatin1Char('\n');
    text += QStringLiteral("Icon=") + StringValue(dir + QLatin1Char('/') + program.icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n"
                           "StartupNotify=true\n"
                           "Categories=AudioVideo;Video;AudioVideoEditing;\n");
    if (program.uninstallAction) {
        // "Actions" belongs to the main group, so it has to come before the next group header;
        // keys after that header belong to the action.
        text += QStringLiteral("Actions=Uninstall;\n\n"
                               "[Desktop Action Uninstall]\n");
        text += QStringLiteral("Name=Uninstall ") + program.name + QLatin1Char('\n');
        text += QStringLiteral("Exec=") + DesktopExecArgument(dir + QStringLiteral("/uninstall")) +
                QLatin1Char('\n');
    }
    return text.toUtf8();
}

bool DesktopEntryBelongsTo(const QString& entryPath, const QString& programDir)
{
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link is refused even when it points to a
    // matching file. A missing entry also ends here.
    if (::lstat(QFile::encodeName(entryPath).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only a "Path" in the main group counts; the same key in an action's group is passed over.
    bool inMainGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || !line.startsWith(QLatin1String("Path")))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The test above only looks at the beginning of the line. This one compares the whole key,
        // so "PathX=/a" is skipped while "Path = /a" is accepted.
        if (eq < 0 || line.left(eq).trimmed() != QLatin1String("Path"))
            continue;
        // The first "Path" decides; later ones are not read.
        return QDir::cleanPath(UnescapeValue(line.mid(eq + 1).trimmed())) == QDir::cleanPath(programDir);
    }
    return false;
}

QStringList RemoveDesktopEntries(const QString& applicationsDir, const QString& programDir,
                                 QStringList* failures)
{
    QStringList removed;
    for (const DesktopProgram& p : DesktopPrograms()) {
        const QString path = QDir(applicationsDir).filePath(p.entryFile);
        // Passes over entries that are missing, and those of an installation in another folder.
        if (!DesktopEntryBelongsTo(path, programDir))
            continue;
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            removed << path;
        else if (failures)
            *failures << path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    return removed;
}
