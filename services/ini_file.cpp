#include "services/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace {

// One line of the file: its bytes as they stand (written back untouched
// unless the line itself changes) and its text for matching.
struct Line {
    QByteArray raw;
    QString text;
};

// Lines are UTF-8; a line that is not (a file written in a Latin code page)
// is read as Latin-1, so its bytes survive the next write unchanged. A
// leading byte-order mark is skipped for matching and kept in the file.
QString LineText(const QByteArray& raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(raw);
    if (utf8.hasError())
        text = QString::fromLatin1(raw);
    return text;
}

// *readable is false when the file exists but cannot be read.
QList<Line> ReadLines(const QString& path, bool* readable = nullptr)
{
    QFile f(path);
    if (readable)
        *readable = true;
    if (!f.open(QIODevice::ReadOnly)) {
        if (readable)
            *readable = !f.exists();
        return {};
    }
    QByteArray data = f.readAll();
    data.replace("\r\n", "\n");
    data.replace('\r', '\n');
    QList<QByteArray> raws = data.split('\n');
    if (!raws.isEmpty() && raws.last().isEmpty())
        raws.removeLast();
    QList<Line> lines;
    lines.reserve(raws.size());
    for (const QByteArray& raw : raws)
        lines.append({raw, LineText(raw)});
    return lines;
}

Line NewLine(const QString& text)
{
    return {text.toUtf8(), text};
}

// "[name]" with surrounding blanks; returns the name or a null string. Text
// after the closing bracket (a comment) does not matter, as in any profile
// file: the name runs to the last "]" of the line.
QString SectionName(const QString& line)
{
    const QString t = line.trimmed();
    const int close = t.lastIndexOf(QLatin1Char(']'));
    if (t.startsWith(QLatin1Char('[')) && close > 0)
        return t.mid(1, close - 1).trimmed();
    return {};
}

bool IsComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// Splits "key=value" at the first '='; false for lines that are not pairs.
bool SplitPair(const QString& line, QString* key, QString* value)
{
    if (IsComment(line))
        return false;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    return true;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool ParseInteger(const QString& text, int* out)
{
    QString t = text.trimmed();
    bool ok = false;
    int v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive))
        v = -t.mid(3).toInt(&ok, 16);
    else
        v = t.toInt(&ok, 10);
    if (ok)
        *out = v;
    return ok;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    // Only the first section of that name counts, as for the writes: a key
    // in a later duplicate is not seen.
    bool inSection = false;
    for (const Line& line : ReadLines(path_)) {
        const QString name = SectionName(line.text);
        if (!name.isNull()) {
            if (inSection)
                break;
            inSection = SameName(name, section);
            continue;
        }
        QString k, v;
        if (inSection && SplitPair(line.text, &k, &v) && SameName(k, key))
            return v;
    }
    return def;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const QString text = ReadString(section, key, QString());
    int v = def;
    if (!text.isEmpty() && ParseInteger(text, &v))
        return v;
    return def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::SectionExists(const QString& section) const
{
    for (const Line& line : ReadLines(path_)) {
        const QString name = SectionName(line.text);
        if (!name.isNull() && SameName(name, section))
            return true;
    }
    return false;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    return Update(section, key, &value);
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::EraseKey(const QString& section, const QString& key)
{
    return Update(section, key, nullptr);
}

bool IniFile::Update(const QString& section, const QString& key, const QString* value)
{
    lastError_.clear();
    // A value holding a line break would add lines of its own to the file.
    QString clean;
    if (value) {
        clean = *value;
        clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    bool readable = true;
    QList<Line> lines = ReadLines(path_, &readable);
    if (!readable) {
        // Writing now would replace every other setting with this one.
        lastError_ = QStringLiteral("Unable to write to %1").arg(path_);
        return false;
    }
    int sectionLine = -1;
    int lastPairLine = -1;  // last non-blank line of the wanted section
    int keyLine = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = SectionName(lines[i].text);
        if (!name.isNull()) {
            if (inSection)
                break;
            inSection = SameName(name, section);
            if (inSection) {
                sectionLine = i;
                lastPairLine = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!lines[i].text.trimmed().isEmpty())
            lastPairLine = i;
        QString k, v;
        if (keyLine < 0 && SplitPair(lines[i].text, &k, &v) && SameName(k, key))
            keyLine = i;
    }

    if (!value) {
        if (keyLine < 0)
            return true;
        lines.removeAt(keyLine);
    } else if (keyLine >= 0) {
        // The key keeps its spelling and its bytes; "=" is one byte in
        // UTF-8 and Latin-1 alike.
        Line& line = lines[keyLine];
        const QByteArray oldKey = line.raw.left(line.raw.indexOf('=')).trimmed();
        line.raw = oldKey + '=' + clean.toUtf8();
        line.text = LineText(line.raw);
    } else if (sectionLine >= 0) {
        lines.insert(lastPairLine + 1, NewLine(key + QLatin1Char('=') + clean));
    } else {
        if (!lines.isEmpty() && !lines.last().text.trimmed().isEmpty())
            lines.append(NewLine(QString()));
        lines.append(NewLine(QLatin1Char('[') + section + QLatin1Char(']')));
        lines.append(NewLine(key + QLatin1Char('=') + clean));
    }

    QSaveFile out(path_);
    if (out.open(QIODevice::WriteOnly)) {
        QByteArray data;
        for (const Line& line : lines)
            data += line.raw + '\n';
        if (out.write(data) == data.size() && out.commit())
            return true;
    }
    lastError_ = QStringLiteral("Unable to write to %1").arg(path_);
    return false;
}
