#pragma once
// PlayerHookBox: the player's per-frame video hook, the hook lock held for
// each call, and the depth of the hook bitmaps. Shared (std::shared_ptr)
// between the MediaPlayer, which sets them on the interface thread, and the
// video thread of each open file, which calls the hook.
#include <QImage>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

// The frame (painted in place), its time in microseconds and an update flag
// (set it false to leave this frame unshown).
using PlayerVideoHook = std::function<void(QImage& frame, int64_t timeUs, bool& update)>;

struct PlayerHookBox {
    std::mutex lock; // held while the hook runs and while it is replaced
    PlayerVideoHook hook;
    std::atomic<int> bitsPerPixel{32}; // 32: Format_RGB32; 24: Format_BGR888
};
