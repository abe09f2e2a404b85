#pragma once
// TPreviewPlayer: what the main window's preview asks of a player, so the
// preview presenter can be driven by the real engine (TMediaPreviewPlayer in
// watermark/ui, over MediaPlayer) or by a test's stand-in.
//
// Thread: interface thread; the signals arrive there, with MediaPlayer's
// meaning (media/media_player.h).
#include "media/media_player.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <cstdint>

class TPreviewPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Closes what is open and opens path into the display, playing.
    // An error naming the file when it cannot be played.
    virtual MediaError Open(const QString& path) = 0;
    virtual void Close() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Seek(int64_t us) = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsPaused() const = 0; // true when paused or nothing is open
    virtual int VideoStream() const = 0;
    virtual int AudioStream() const = 0;
    virtual QString FileName() const = 0;
    virtual void SetVolume(int volume) = 0; // 0 … 240
    virtual void SetMute(bool mute) = 0;
    virtual void SetHookBitsPerPixel(int bits) = 0;
    // The picture on screen with the layers and effects drawn; null when none.
    virtual QImage CurrentPicture() const = 0;

signals:
    void FileOpened(qint64 durationUs);
    void PositionChanged(qint64 timeUs);
    void StateChanged(PlayerState state);
};
