#pragma once
// A player for window and presenter tests of both programs: records the
// calls and raises the states the real player raises for them (Open:
// FileOpened then Play; OpenPaused: FileOpened only; Close: Stop).
#include "media/preview_player.h"

#include <QStringList>

class FakePreviewPlayer : public TPreviewPlayer {
public:
    QStringList calls;
    QString file;
    bool open = false, paused = false, muted = false;
    int volume = -1, bits = 0;
    int64_t duration = 100000000;
    int64_t seekedTo = -1;
    int64_t position = 0;
    bool hasPosition = false;
    QImage picture;
    bool failOpen = false;

    MediaError Open(const QString& path) override
    {
        calls << QStringLiteral("Open ") + path;
        if (failOpen)
            return MediaError{QStringLiteral("Can not open ") + path, path, -1, {}};
        file = path;
        open = true;
        paused = false;
        emit FileOpened(duration);
        emit StateChanged(PlayerState::Play);
        return {};
    }
    MediaError OpenPaused(const QString& path) override
    {
        calls << QStringLiteral("OpenPaused ") + path;
        if (failOpen)
            return MediaError{QStringLiteral("Can not open ") + path, path, -1, {}};
        file = path;
        open = true;
        paused = true;
        emit FileOpened(duration);
        return {};
    }
    // The player shows the picture at t (a position event).
    void Show(int64_t t)
    {
        position = t;
        hasPosition = true;
        emit PositionChanged(t);
    }
    void Close() override
    {
        calls << QStringLiteral("Close");
        if (!open)
            return;
        open = false;
        hasPosition = false;
        file.clear();
        emit StateChanged(PlayerState::Stop);
    }
    void Pause() override
    {
        calls << QStringLiteral("Pause");
        paused = true;
        emit StateChanged(PlayerState::Pause);
    }
    void Resume() override
    {
        calls << QStringLiteral("Resume");
        if (!open || !paused) // as the real one: only a paused file resumes
            return;
        paused = false;
        emit StateChanged(PlayerState::Resume);
    }
    // Played to the end: the real player tells Ended and stays unpaused.
    void End() { emit StateChanged(PlayerState::Ended); }
    void Seek(int64_t us) override
    {
        calls << QStringLiteral("Seek %1").arg(us);
        seekedTo = us;
    }
    bool IsOpen() const override { return open; }
    bool IsPaused() const override { return !open || paused; }
    int VideoStream() const override { return open ? 0 : -1; }
    int AudioStream() const override { return open ? 1 : -1; }
    QString FileName() const override { return file; }
    bool HasPosition() const override { return open && hasPosition; }
    int64_t Position() const override { return position; }
    void SetVolume(int v) override { volume = v; }
    int Volume() const override { return volume; }
    void SetMute(bool m) override { muted = m; }
    void SetHookBitsPerPixel(int b) override { bits = b; }
    QImage CurrentPicture() const override { return open ? picture : QImage(); }
};
