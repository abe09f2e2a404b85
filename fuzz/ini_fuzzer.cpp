// Settings file reader and writer under arbitrary bytes.
//
// Input: an operation byte ('E' erases, anything else writes), then the
// section, key and value of the operation, then a second section and key
// whose value must not change, each ended by a NUL byte; the rest is the
// file as it stands before the operation.
//
// Checked: a written value reads back (line breaks as blanks, trimmed), the
// other key reads as before, a write only changes or adds the lines it must
// and keeps the byte-order mark, writing the same value again changes no
// byte, names a line cannot hold are refused without touching the file.
#include "services/ini_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "ini fuzzer: %s\n", what);
        std::abort();
    }
}

// The file's lines as the format splits them.
QList<QByteArray> Lines(QByteArray data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    data.replace("\r\n", "\n");
    data.replace('\r', '\n');
    QList<QByteArray> lines = data.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Whether `part` is `whole` with lines left out.
bool Subsequence(const QList<QByteArray>& part, const QList<QByteArray>& whole)
{
    qsizetype i = 0;
    for (const QByteArray& line : whole)
        if (i < part.size() && part[i] == line)
            ++i;
    return i == part.size();
}

qsizetype Differences(const QList<QByteArray>& a, const QList<QByteArray>& b)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

bool Storable(const QString& section, const QString& key)
{
    const QString k = key.trimmed();
    const auto breaks = [](const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); };
    return !breaks(section.trimmed()) && !breaks(k) && !k.isEmpty() && !k.contains(u'=') && !k.startsWith(u'[') &&
           !k.startsWith(u';') && !k.startsWith(u'#');
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool SameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // On a memory file system: every write syncs.
    static QTemporaryDir dir(QDir("/dev/shm").exists()
                                 ? QStringLiteral("/dev/shm/ini-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/ini-fuzz-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("Setup.ini"));

    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (input.isEmpty())
        return 0;
    const bool erase = input[0] == 'E';
    input.remove(0, 1);
    QString fields[5];
    for (QString& field : fields) {
        const qsizetype end = input.indexOf('\0');
        if (end < 0)
            return 0;
        field = QString::fromUtf8(input.first(end));
        input.remove(0, end + 1);
    }
    const QString &section = fields[0], &key = fields[1], &value = fields[2];
    const QString &otherSection = fields[3], &otherKey = fields[4];
    const QByteArray before = input;
    {
        QFile f(path);
        Check(f.open(QIODevice::WriteOnly) && f.write(before) == before.size(), "cannot set up the file");
    }

    IniFile ini(path);
    const QString otherBefore = ini.ReadString(otherSection, otherKey, QStringLiteral("\x01none"));
    const bool otherExisted = ini.SectionExists(otherSection);
    (void)ini.ReadInteger(otherSection, otherKey, 0);
    (void)ini.ReadInteger(section, key, 0);
    const bool wasThere =
        ini.ReadString(section, key, QStringLiteral("\x01none")) != QStringLiteral("\x01none");

    const bool done = erase ? ini.EraseKey(section, key) : ini.WriteString(section, key, value);
    const QByteArray after = ReadFile(path);
    if (!Storable(section, key)) {
        Check(!done, "a name a line cannot hold was written");
        Check(after == before, "a refused write changed the file");
        return 0;
    }
    Check(done, "a write failed on a writable file");
    Check(after.startsWith("\xEF\xBB\xBF") == before.startsWith("\xEF\xBB\xBF"),
          "the byte-order mark changed");

    const QList<QByteArray> linesBefore = Lines(before), linesAfter = Lines(after);
    if (erase) {
        Check(linesAfter.size() == linesBefore.size() - (wasThere ? 1 : 0), "an erase removed other lines");
        Check(Subsequence(linesAfter, linesBefore), "an erase changed other lines");
    } else {
        QString expected = value;
        expected.replace(u'\r', u' ').replace(u'\n', u' ');
        Check(ini.ReadString(section, key, QStringLiteral("\x01none")) == expected.trimmed(),
              "a written value does not read back");
        Check(ini.SectionExists(section), "the written section is not found");
        if (wasThere) {
            Check(linesAfter.size() == linesBefore.size() && Differences(linesBefore, linesAfter) <= 1,
                  "writing an existing key changed other lines");
        } else {
            const qsizetype added = linesAfter.size() - linesBefore.size();
            Check(added >= 1 && added <= 3 && Subsequence(linesBefore, linesAfter),
                  "writing a new key changed other lines");
        }
        Check(ini.WriteString(section, key, value) && ReadFile(path) == after,
              "writing the same value again changed the file");
    }
    if (!SameName(otherSection, section) || !SameName(otherKey, key)) {
        Check(ini.ReadString(otherSection, otherKey, QStringLiteral("\x01none")) == otherBefore,
              "another key changed its value");
    }
    if (otherExisted)
        Check(ini.SectionExists(otherSection), "another section went away");
    return 0;
}
