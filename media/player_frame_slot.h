#pragma once
// PlayerFrameSlot: the picture a player shows, shared between the player's
// video thread (which puts each shown frame here), the video widget (which
// paints it) and the player (its current picture). Only the newest picture is
// kept: when the interface is behind, older pictures are dropped, not queued.
//
// Shared ownership (std::shared_ptr); thread-safe.
#include <QImage>
#include <cstdint>
#include <mutex>

class PlayerFrameSlot {
public:
    // Stores the picture; true when the caller should ask the interface to
    // repaint (no repaint is pending yet).
    bool Put(const QImage& picture, int64_t timeUs)
    {
        std::lock_guard lock(mutex_);
        picture_ = picture;
        timeUs_ = timeUs;
        const bool ask = !repaintPending_;
        repaintPending_ = true;
        return ask;
    }
    // The interface took the repaint request.
    void RepaintTaken()
    {
        std::lock_guard lock(mutex_);
        repaintPending_ = false;
    }
    QImage Picture() const
    {
        std::lock_guard lock(mutex_);
        return picture_;
    }
    int64_t TimeUs() const
    {
        std::lock_guard lock(mutex_);
        return timeUs_;
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        picture_ = QImage();
        timeUs_ = -1;
    }

private:
    mutable std::mutex mutex_;
    QImage picture_;
    int64_t timeUs_ = -1;
    bool repaintPending_ = false;
};
