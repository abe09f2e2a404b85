#pragma once
// TPreviewPlayer: what the programs' previews (and quorvane's clip dialog)
// ask of a player, so their presenters can be driven by the real engine
// (MediaPreviewPlayer, over MediaPlayer) or by a test's stand-in.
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
    // The same, paused on the first picture (the clip dialog).
    virtual MediaError OpenPaused(const QString& path) = 0;
    virtual void Close() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Seek(int64_t us) = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsPaused() const = 0; // true when paused or nothing is open
    virtual int VideoStream() const = 0;
    virtual int AudioStream() const = 0;
    virtual QString FileName() const = 0;
    // Whether a picture or sound has been played yet, and its time (µs).
    virtual bool HasPosition() const = 0;
    virtual int64_t Position() const = 0;
    virtual void SetVolume(int volume) = 0; // 0 … the program's maximum
    virtual int Volume() const = 0;
    virtual void SetMute(bool mute) = 0;
    virtual void SetHookBitsPerPixel(int bits) = 0;
    // The picture on screen with what the hook drew; null when none.
    virtual QImage CurrentPicture() const = 0;

signals:
    void FileOpened(qint64 durationUs);
    void PositionChanged(qint64 timeUs);
    void StateChanged(PlayerState state);
};
