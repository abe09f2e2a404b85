#pragma once
// Time texts. Times are signed 64-bit microseconds everywhere.
#include <QString>
#include <cstdint>
#include <optional>

// "%.2d:%.2d:%.2d": hours (not wrapped at 24), minutes and seconds.
QString TimeText(int64_t us);
// "%.2d:%.2d:%.2d.%.3d": the same with milliseconds.
QString TimeTextMs(int64_t us);
// Reads "hh:mm:ss" or "hh:mm:ss.mmm" (fewer fraction digits allowed, as in
// "00:00:01.5"); nothing when the text has another form.
std::optional<int64_t> ParseTimeText(const QString& text);
// The clip dialog's reading of a typed time: exactly three parts split at
// ":", each a decimal number (fractions allowed in any part, no bound on
// minutes or seconds), as round(hours × 3 600 000 000) + round(minutes ×
// 60 000 000) + round(seconds × 1 000 000). Nothing when a part is not a
// number, is negative or the time does not fit.
std::optional<int64_t> ParseClipTime(const QString& text);
