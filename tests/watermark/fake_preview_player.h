#pragma once
// A player for window tests: records the calls and raises the states the
// real player raises for them (Open: FileOpened then Play; Close: Stop).
#include "watermark/job/preview_player.h"

#include <QStringList>

class FakePreviewPlayer : public TPreviewPlayer {
public:
    QStringList calls;
    QString file;
    bool open = false, paused = false, muted = false;
    int volume = -1, bits = 0;
    int64_t duration = 100000000;
    int64_t seekedTo = -1;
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
    void Close() override
    {
        calls << QStringLiteral("Close");
        if (!open)
            return;
        open = false;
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
    void SetVolume(int v) override { volume = v; }
    void SetMute(bool m) override { muted = m; }
    void SetHookBitsPerPixel(int b) override { bits = b; }
    QImage CurrentPicture() const override { return open ? picture : QImage(); }
};
