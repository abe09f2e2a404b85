#pragma once
// MediaError: what went wrong in the media engine, as one small record that
// every engine operation that can fail returns or carries.
//
// message is the text the windows show (its wording is kept as it was);
// path the file concerned; frame the frame number where the error belongs to
// one frame (-1 otherwise); ffmpegText FFmpeg's own reason (empty when the
// error is the engine's). A default record means "no error".
//
// Operations that can fail return a MediaError (empty: done), or a
// MediaResult carrying their value and the error. Neither converts to bool:
// ask IsError() / Ok(), so a caller written for the old "true on success"
// forms does not compile instead of reading the answer backwards.
// Plain values: copy them freely, on any thread.
#include <QMetaType>
#include <QString>
#include <cstdint>

struct MediaError {
    QString message;
    QString path;
    int64_t frame = -1;
    QString ffmpegText;

    bool IsError() const { return !message.isEmpty(); }
    bool Ok() const { return message.isEmpty(); }
    // message with FFmpeg's reason in brackets (unless the message says it
    // already), for logs and details.
    QString Text() const
    {
        return ffmpegText.isEmpty() || message.contains(ffmpegText)
                   ? message
                   : message + QStringLiteral(" (") + ffmpegText + QLatin1Char(')');
    }
};

// The value of an operation that can fail, or the error (value then
// default-constructed).
template <class T>
struct MediaResult {
    T value{};
    MediaError error;

    bool Ok() const { return error.Ok(); }
};

Q_DECLARE_METATYPE(MediaError)
