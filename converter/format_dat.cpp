/*
 * Turns the catalogue's bytes into TFormat records and numbers their categories. ReadFormatDat
 * splits the data into lines and gives each entry a new EntryReader, a cursor that ReadEntry moves
 * through the lines in their fixed order. Its methods return false at the first failure and keep
 * the message in error(), so a whole entry can be read as one chain of conditions. Where the
 * cursor stops, the next entry begins, which means that one line too many or too few shifts
 * everything after it.
 */
#include "converter/format_dat.h"

#include <QStringDecoder>
#include <algorithm>

namespace {

QStringList SplitLines(const QByteArray& data)
{
    // 8-bit text: UTF-8 when it is valid, otherwise Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    // CR LF goes first; replacing single CRs before it would turn each CR LF into two line ends
    // and shift all positions.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end closes the last line; it does not open an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// "<Width>640</Width>" gives "640". Without a ">" the value is empty, and without a later "<" it
// runs to the end of the line.
QString ValueOf(const QString& line)
{
    const int open = line.indexOf(QLatin1Char('>'));
    if (open < 0)
        return {};
    const int close = line.indexOf(QLatin1Char('<'), open + 1);
    return close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1);
}

class EntryReader {
public:
    // Keeps a reference to the lines, so the list must outlive the reader.
    EntryReader(const QStringList& lines, int pos) : lines_(lines), pos_(pos) {}

    int pos() const { return pos_; }
    const QString& error() const { return error_; }

    bool Line(QString* line)
    {
        if (pos_ >= lines_.size())
            return Fail(QStringLiteral("the file ends inside an entry"));
        *line = lines_[pos_++];
        return true;
    }
    bool Skip(int count = 1)
    {
        QString line;
        for (int k = 0; k < count; ++k)
            if (!Line(&line))
                return false;
        return true;
    }
    bool Text(QString* value)
    {
        QString line;
        if (!Line(&line))
            return false;
        *value = ValueOf(line);
        return true;
    }
    bool Number(int* value)
    {
        QString line;
        if (!Line(&line))
            return false;
        // Line has already moved on, so a bad number is reported at pos_ - 1, the line it came
        // from. An empty value is an error too, not 0.
        return ParseNumber(ValueOf(line), value);
    }
    bool Number(int64_t* value)
    {
        int v = 0;  // stored as Int64, read as a 32-bit integer
        if (!Number(&v))
            return false;
        *value = v;
        return true;
    }
    // An optional line: taken only when it holds the tag; then an optional
    // empty form "<Tag/>" is consumed as well.
    bool OptionalText(const QString& tag, QString* value, bool emptyForm)
    {
        // An absent line is no failure: the cursor stays, *value keeps what it had, and the next
        // field reads the same line.
        if (Holds(QLatin1Char('<') + tag + QLatin1Char('>')))
            *value = ValueOf(lines_[pos_++]);
        if (emptyForm && Holds(QLatin1Char('<') + tag + QStringLiteral("/>")))
            ++pos_;
        return true;
    }
    bool OptionalNumber(const QString& tag, int* value)
    {
        if (!Holds(QLatin1Char('<') + tag + QLatin1Char('>')))
            return true;
        return ParseNumber(ValueOf(lines_[pos_++]), value);
    }
    bool Header(TFormat* f)
    {
        QString line;
        if (!Line(&line))
            return false;
        QStringList quoted;
        int from = 0;
        // Collects the five quoted strings of the line. Whatever stands between them is ignored,
        // so they count by order alone: a="7" b=".mp4" gives "7" and then ".mp4".
        while (quoted.size() < 5) {
            const int open = line.indexOf(QLatin1Char('"'), from);
            const int close = open < 0 ? -1 : line.indexOf(QLatin1Char('"'), open + 1);
            if (close < 0)
                return Fail(QStringLiteral("the header holds fewer than ten quotes"), pos_ - 1);
            quoted << line.mid(open + 1, close - open - 1);
            from = close + 1;
        }
        f->FileExt = quoted[1];
        f->FormatTag = quoted[2];
        f->IconName = quoted[3];
        return ParseNumber(quoted[0], &f->ProfileId, pos_ - 1)
            && ParseNumber(quoted[4], &f->categoryid, pos_ - 1);
    }

private:
    bool Holds(const QString& tag) const { return pos_ < lines_.size() && lines_[pos_].contains(tag); }
    bool ParseNumber(const QString& text, int* value, int lineIndex = -1)
    {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok, 10);
        if (!ok)
            return Fail(QStringLiteral("\"%1\" is not a number").arg(text), lineIndex < 0 ? pos_ - 1 : lineIndex);
        *value = v;
        return true;
    }
    bool Fail(const QString& what, int lineIndex = -1)
    {
        // Indexes count from 0 and the message from 1. At the end of the file pos_ equals the
        // number of lines, so the line named is the one after the last.
        error_ = QStringLiteral("format.dat line %1: %2")
                     .arg((lineIndex < 0 ? pos_ : lineIndex) + 1)
                     .arg(what);
        return false;
    }

    const QStringList& lines_;
    int pos_;
    QString error_;
};

// The order of the calls is the file's layout, and && stops at the first failure. Each Skip passes
// over a line whose content is not used, but which must be there. The rate is stored in
// thousandths, so 29970 becomes 29.97; the comma expression makes that last step count as true.
bool ReadEntry(EntryReader& r, TFormat* f)
{
    int frameRate = 0;
    return r.Header(f) && r.Text(&f->Name) && r.Skip() && r.Text(&f->Description)
        && r.Text(&f->SizeList) && r.Text(&f->FrameRateList) && r.Text(&f->VideoBitrateList)
        && r.Text(&f->AudioBitrateList) && r.Text(&f->SampleRateList) && r.Text(&f->ChannelsList)
        && r.OptionalText(QStringLiteral("AudioEnclist"), &f->AudioEnclist, true)
        && r.OptionalText(QStringLiteral("VideoEnclist"), &f->VideoEnclist, true)
        && r.Skip() && r.Number(&f->Width) && r.Skip() && r.Number(&f->Height)
        && r.Number(&f->Video_Bitrate) && r.Number(&frameRate) && r.Number(&f->Sample_Rate)
        && r.Number(&f->Audio_Bitrate) && r.Number(&f->Channels) && r.Number(&f->Interpolation)
        && r.Number(&f->ResizeStyle) && r.Number(&f->Zoom)
        && r.OptionalText(QStringLiteral("AudioEncoder"), &f->AudioEncoder, true)
        && r.OptionalText(QStringLiteral("VideoEncoder"), &f->VideoEncoder, true)
        && r.OptionalNumber(QStringLiteral("Norm"), &f->Norm)
        && r.OptionalNumber(QStringLiteral("Formate"), &f->Formate)
        && r.Skip(2)
        && (f->Frame_Rate = frameRate / 1000.0, true);
}

}  // namespace

bool ReadFormatDat(const QByteArray& data, QVector<TFormat>* profiles, QString* error)
{
    const QStringList lines = SplitLines(data);
    QVector<TFormat> read;
    // A file of one line or none therefore succeeds with an empty list.
    int pos = 1;  // line 1 is not examined
    // The end mark is looked for only where an entry would begin; inside an entry it would be
    // taken as an ordinary line.
    while (pos < lines.size() && !lines[pos].contains(QStringLiteral("</Product>"))) {
        EntryReader reader(lines, pos);
        TFormat f;
        if (!ReadEntry(reader, &f)) {
            if (error)
                *error = reader.error();
            profiles->clear();
            return false;
        }
        // Profiles gather in a local list and reach the caller only when the whole file was read,
        // so a late error leaves no partial catalogue.
        read.append(f);
        pos = reader.pos();
    }
    *profiles = std::move(read);
    return true;
}

void SortAndRenumber(QVector<TFormat>& profiles)
{
    // Stable, so profiles of one category keep their order from the file.
    std::stable_sort(profiles.begin(), profiles.end(),
                     [](const TFormat& a, const TFormat& b) { return a.categoryid < b.categoryid; });
    int counter = 1;
    int previous = profiles.isEmpty() ? 0 : profiles[0].categoryid;
    for (int i = 1; i < profiles.size(); ++i) {
        const int read = profiles[i].categoryid;
        // Compares the numbers as read, which is why previous is kept apart from the records: they
        // are overwritten along the way. Categories 1, 2, 2, 5 become 1, 2, 2, 3, the counter
        // moving on only at 2 and at 5.
        if (read != previous)
            ++counter;
        previous = read;
        profiles[i].categoryid = counter;
    }
}
