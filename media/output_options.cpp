/*
 * Turns the option texts of a task into numbers: frame rates, picture sizes, aspects and crop
 * edges. The text readers report bad input by returning false and write their results only once
 * the whole text is accepted, so a caller's earlier values survive a failure. ParseCropLines looks
 * up each edge through OptionLineValue and returns a MediaError instead. The functions keep no
 * state between calls and need no order.
 */
#include "media/output_options.h"

#include <QRegularExpression>
#include <cmath>

bool ParseFrameRateText(const QString& text, int* num, int* den)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar sep : {QLatin1Char('/'), QLatin1Char(':')}) {
        const int at = t.indexOf(sep);
        // Once a separator is found the text must parse as a fraction; a bad one fails here and
        // never falls through to the decimal reading.
        if (at < 0)
            continue;
        bool okN = false, okD = false;
        const long long n = t.left(at).toLongLong(&okN);
        const long long d = t.mid(at + 1).toLongLong(&okD);
        if (!okN || !okD || n <= 0 || d <= 0 || n > 1000000 || d > 1000000)
            return false;
        *num = int(n);
        *den = int(d);
        return true;
    }
    bool ok = false;
    const double r = t.toDouble(&ok);
    // Written as !(r > 0) so that NaN is refused too.
    if (!ok || !(r > 0) || r > 1000000)
        return false;
    // The NTSC family is written as decimals in the option texts ("29.97",
    // "23.976", "59.94"); the exact rate is x000/1001.
    const double ntsc = r * 1001.0 / 1000.0;
    // 29.97 * 1.001 is 29.99997, close enough to 30, so the result is 30000/1001. The second test
    // protects low whole rates: 5 gives 5.005, which would otherwise pass as 5000/1001.
    if (std::fabs(ntsc - std::round(ntsc)) < 0.01 && std::fabs(r - std::round(r)) > 0.001) {
        *num = int(std::lround(ntsc)) * 1000;
        *den = 1001;
        return true;
    }
    if (std::fabs(r - std::round(r)) < 1e-9) {
        *num = int(std::lround(r));
        *den = 1;
        return true;
    }
    *num = int(std::lround(r * 1000));
    *den = 1000;
    // Other rates keep three decimals, unreduced: 12.5 becomes 12500/1000.
    return true;
}

bool ParseFrameSizeText(const QString& text, int* width, int* height)
{
    // Five digits at most, so toInt cannot overflow.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,5})\\s*[xX*]\\s*(\\d{1,5})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    if (w <= 0 || h <= 0)
        return false;
    *width = w;
    *height = h;
    return true;
}

bool ParseAspectText(const QString& text, double* aspect)
{
    const QString t = text.trimmed();
    const int colon = t.indexOf(QLatin1Char(':'));
    bool okA = false, okB = true;
    double v = 0;
    if (colon >= 0) {
        const double a = t.left(colon).toDouble(&okA);
        const double b = t.mid(colon + 1).toDouble(&okB);
        if (!okA || !okB || !(b > 0))
            return false;
        v = a / b;
    } else {
        v = t.toDouble(&okA);
        if (!okA)
            return false;
    }
    if (!(v > 0) || v > 100)
        return false;
    *aspect = v;
    return true;
}

QString OptionLineValue(const QString& lines, const QString& name)
{
    const QStringList list = lines.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString& line : list) {
        const int eq = line.indexOf(QLatin1Char('='));
        // The first matching line wins, and its value may itself contain '='.
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

MediaError ParseCropLines(const QString& lines, CropEdges* edges)
{
    CropEdges e;
    const struct {
        const char* name;
        int* value;
    } items[] = {{"croptop", &e.top}, {"cropbottom", &e.bottom}, {"cropleft", &e.left}, {"cropright", &e.right}};
    for (const auto& item : items) {
        const QString text = OptionLineValue(lines, QLatin1String(item.name));
        // An empty value such as "croptop=" looks the same as a missing line, and the edge stays
        // 0.
        if (text.isEmpty())
            continue;
        bool ok = false;
        const int v = text.toInt(&ok);
        if (!ok || v < 0)
            return MediaError{QStringLiteral("Invalid crop value %1=%2").arg(QLatin1String(item.name), text), {}, -1, {}};
        *item.value = v;
    }
    *edges = e;
    return {};
}
