#include "services/ini_file.h"

#include "services/replace_file.h"

#include <QFile>
#include <QStringDecoder>
#include <climits>

namespace {

// The file as its bytes: a leading byte-order mark (kept, but part of no
// line) and the lines without their ends.
struct IniText {
    QByteArray bom;
    QList<QByteArray> lines;
};

// Text of one field (a section name, a key, a value): UTF-8 when its bytes
// are valid UTF-8, otherwise Latin-1 (a file written in a Latin code page).
// Each field is decoded on its own, so writing a value never changes how
// the key beside it reads, and a value written (always UTF-8) reads back as
// written whatever the rest of its line holds.
QString Decode(QByteArrayView bytes)
{
    // A mark at the start of a value is a character of it, not a mark; a
    // sequence cut at the end is an error, not the start of more to come.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

// A line as the profile format reads it. Only ASCII marks ('[', ']', '=',
// ';', '#') give a line its meaning, and they are looked for in the bytes:
// none of them can be part of a UTF-8 sequence, and they are the same bytes
// in Latin-1.
struct LineView {
    enum Kind { Other, Section, Pair } kind = Other;
    QString name; // section name, or key
    QString value;
    qsizetype valueAt = 0; // byte offset of the value in the line
};

LineView Classify(const QByteArray& raw)
{
    LineView v;
    const QByteArray t = raw.trimmed();
    if (t.startsWith('[')) {
        // The name runs to the last "]", so a comment after the bracket
        // does not matter. A line starting with "[" is never a pair, also
        // without a "]": no value written into it could make it a header.
        const qsizetype close = t.lastIndexOf(']');
        if (close > 0) {
            v.kind = LineView::Section;
            v.name = Decode(QByteArrayView(t).sliced(1, close - 1)).trimmed();
        }
        return v;
    }
    if (t.startsWith(';') || t.startsWith('#'))
        return v;
    const qsizetype eq = raw.indexOf('=');
    if (eq < 0)
        return v;
    v.kind = LineView::Pair;
    v.name = Decode(QByteArrayView(raw).first(eq)).trimmed();
    v.value = Decode(QByteArrayView(raw).sliced(eq + 1)).trimmed();
    v.valueAt = eq + 1;
    return v;
}

// *readable is false when the file exists but cannot be read.
IniText ReadText(const QString& path, bool* readable = nullptr)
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
    IniText text;
    if (data.startsWith("\xEF\xBB\xBF")) {
        text.bom = data.first(3);
        data.remove(0, 3);
    }
    data.replace("\r\n", "\n");
    data.replace('\r', '\n');
    text.lines = data.split('\n');
    if (!text.lines.isEmpty() && text.lines.last().isEmpty())
        text.lines.removeLast();
    return text;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Names a line can hold so that they read back: no line break anywhere, and
// a key that is not empty, has no "=" and does not start like a header or a
// comment.
bool StorableSection(const QString& section)
{
    return !section.contains(QLatin1Char('\n')) && !section.contains(QLatin1Char('\r'));
}

bool StorableKey(const QString& key)
{
    return !key.isEmpty() && StorableSection(key) && !key.contains(QLatin1Char('=')) &&
           !key.startsWith(QLatin1Char('[')) && !key.startsWith(QLatin1Char(';')) &&
           !key.startsWith(QLatin1Char('#'));
}

bool ParseInteger(const QString& text, int* out)
{
    QString t = text.trimmed();
    int base = 10;
    bool negate = false;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    } else if (t.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive)) {
        base = 16;
        negate = true;
        t = t.mid(3);
    }
    // Wide enough that negating and the range test cannot overflow.
    bool ok = false;
    qlonglong v = t.toLongLong(&ok, base);
    if (!ok || v == LLONG_MIN)
        return false;
    if (negate)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    *out = int(v);
    return true;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    // Only the first section of that name counts, as for the writes: a key
    // in a later duplicate is not seen.
    bool inSection = false;
    for (const QByteArray& line : ReadText(path_).lines) {
        const LineView v = Classify(line);
        if (v.kind == LineView::Section) {
            if (inSection)
                break;
            inSection = SameName(v.name, section.trimmed());
        } else if (inSection && v.kind == LineView::Pair && SameName(v.name, key.trimmed())) {
            return v.value;
        }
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
    for (const QByteArray& line : ReadText(path_).lines) {
        const LineView v = Classify(line);
        if (v.kind == LineView::Section && SameName(v.name, section.trimmed()))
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

bool IniFile::Update(const QString& wantedSection, const QString& wantedKey, const QString* value)
{
    lastError_.clear();
    const QString section = wantedSection.trimmed();
    const QString key = wantedKey.trimmed();
    const auto fail = [this] {
        lastError_ = QStringLiteral("Unable to write to %1").arg(path_);
        return false;
    };
    if (!StorableSection(section) || !StorableKey(key))
        return fail();
    // A value holding a line break would add lines of its own to the file.
    QByteArray bytes;
    if (value) {
        QString clean = *value;
        clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        bytes = clean.toUtf8();
    }
    bool readable = true;
    IniText text = ReadText(path_, &readable);
    if (!readable)
        return fail(); // writing now would replace every other setting with this one
    QList<QByteArray>& lines = text.lines;
    qsizetype sectionLine = -1;
    qsizetype lastPairLine = -1; // last non-blank line of the wanted section
    qsizetype keyLine = -1;
    qsizetype valueAt = 0;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LineView v = Classify(lines[i]);
        if (v.kind == LineView::Section) {
            if (inSection)
                break;
            inSection = SameName(v.name, section);
            if (inSection) {
                sectionLine = i;
                lastPairLine = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!lines[i].trimmed().isEmpty())
            lastPairLine = i;
        if (keyLine < 0 && v.kind == LineView::Pair && SameName(v.name, key)) {
            keyLine = i;
            valueAt = v.valueAt;
        }
    }

    if (!value) {
        if (keyLine < 0)
            return true;
        lines.removeAt(keyLine);
    } else if (keyLine >= 0) {
        // The key and whatever stands before the value keep their bytes.
        lines[keyLine] = lines[keyLine].first(valueAt) + bytes;
    } else if (sectionLine >= 0) {
        lines.insert(lastPairLine + 1, key.toUtf8() + '=' + bytes);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append('[' + section.toUtf8() + ']');
        lines.append(key.toUtf8() + '=' + bytes);
    }

    QByteArray data = text.bom;
    for (const QByteArray& line : lines)
        data += line + '\n';
    return ReplaceFileContents(path_, data) || fail();
}
