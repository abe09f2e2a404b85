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
#include <utility>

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

// What one step of a frame-by-frame read gave: a frame, the end of the input
// (no failure), or a failure with its error. It converts to true only for a
// frame, so `while (decoder.DecodeNextFrame())` reads until the end or a
// failure, and the step that stopped the loop says which it was.
struct MediaFrameStep {
    enum class Kind { Frame, End, Failed };
    Kind kind = Kind::End;
    MediaError error;  // set only when Failed

    static MediaFrameStep Frame() { return {Kind::Frame, {}}; }
    static MediaFrameStep End() { return {Kind::End, {}}; }
    static MediaFrameStep Failure(MediaError e) { return {Kind::Failed, std::move(e)}; }

    explicit operator bool() const { return kind == Kind::Frame; }
    bool AtEnd() const { return kind == Kind::End; }
    bool Failed() const { return kind == Kind::Failed; }
};

Q_DECLARE_METATYPE(MediaError)
