/*
 * Converts between microseconds and clock text. TimeText and TimeTextMs drop what they cannot show
 * instead of rounding; ParseTimeText accepts a strict h:mm:ss form with an optional fraction, and
 * ParseClipTime a looser one whose three parts may each be fractional. Both parsers return nullopt
 * for text they refuse.
 */
#include "services/time_text.h"

#include "services/rounding.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

QString TimeText(int64_t us)
{
    const int64_t s = us / 1000000;
    return QString::asprintf("%.2d:%.2d:%.2d", int(s / 3600), int((s / 60) % 60), int(s % 60));
}

// 3661234567 gives "01:01:01.234"; the last 567 microseconds are cut.
QString TimeTextMs(int64_t us)
{
    const int64_t s = us / 1000000;
    const int ms = int((us / 1000) % 1000);
    return QString::asprintf("%.2d:%.2d:%.2d.%.3d", int(s / 3600), int((s / 60) % 60), int(s % 60), ms);
}

std::optional<int64_t> ParseTimeText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+):(\\d{1,2}):(\\d{1,2})(?:\\.(\\d{1,6}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int64_t h = m.captured(1).toLongLong();
    const int64_t mi = m.captured(2).toLongLong();
    const int64_t s = m.captured(3).toLongLong();
    if (mi > 59 || s > 59 || h > 1000000)
        return std::nullopt;
    int64_t frac = 0;
    if (m.hasCaptured(4)) {
        QString f = m.captured(4);
        // Padding on the right turns the digits into microseconds: ".5" becomes 500000, not 5.
        f = f.leftJustified(6, QLatin1Char('0'));
        frac = f.toLongLong();
    }
    return ((h * 60 + mi) * 60 + s) * 1000000 + frac;
}

std::optional<int64_t> ParseClipTime(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    static constexpr double kScale[] = {3600000000.0, 60000000.0, 1000000.0};
    double total = 0;
    int64_t value = 0;
    for (int k = 0; k < 3; ++k) {
        bool ok = false;
        const double part = parts[k].trimmed().toDouble(&ok);
        // A negative part would make a time before the file's start.
        if (!ok || !std::isfinite(part) || part < 0)
            return std::nullopt;
        total += part * kScale[k];
        if (total > 9.0e15)  // far beyond any file, and within int64
            return std::nullopt;
        // Minutes and seconds may exceed 59 here: "0:1.5:70" is 90000000 + 70000000 = 160000000.
        // Each part is rounded on its own, so the result is a sum of whole microseconds.
        value += RoundHalfEven(part * kScale[k]);
    }
    return value;
}
