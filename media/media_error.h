#pragma once
// MediaError: what went wrong in the media engine, as one small record that
// every engine operation that can fail returns or carries.
//
// message is the text the windows show (its wording is kept as it was);
// path the file concerned; frame the frame number where the error belongs to
// one frame (-1 otherwise); ffmpegText FFmpeg's own reason (empty when the
// error is the engine's). A default record means "no error".
// Plain value: copy it freely, on any thread.
#include <QMetaType>
#include <QString>
#include <cstdint>

struct MediaError {
    QString message;
    QString path;
    int64_t frame = -1;
    QString ffmpegText;

    bool IsError() const { return !message.isEmpty(); }
    explicit operator bool() const { return IsError(); }
    // message with FFmpeg's reason in brackets, for logs and details.
    QString Text() const
    {
        return ffmpegText.isEmpty() ? message : message + QStringLiteral(" (") + ffmpegText + QLatin1Char(')');
    }
};

Q_DECLARE_METATYPE(MediaError)
