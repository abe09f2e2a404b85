#pragma once
// PlayerClock: a playback clock that runs in real time from the last time it
// was set, can be paused, and belongs to one seek generation ("serial"): a
// clock set before a seek reads as invalid until it is set again.
//
// Thread-safe: set from the audio callback or the video thread, read from any.
#include <cstdint>
#include <mutex>
#include <optional>

class PlayerClock {
public:
    // Monotonic time in microseconds.
    static int64_t Now();

    // The clock reads ptsUs at nowUs and runs on from there.
    void SetAt(int64_t ptsUs, int serial, int64_t nowUs);
    void Set(int64_t ptsUs, int serial) { SetAt(ptsUs, serial, Now()); }
    // The clock's time, or nothing when it was last set for another serial.
    std::optional<int64_t> Get(int serial) const;
    // A paused clock holds its time; resuming runs on from the held time.
    void SetPaused(bool paused);

private:
    mutable std::mutex mutex_;
    int64_t pts_ = 0;
    int64_t updated_ = 0;
    int serial_ = -1;
    bool paused_ = false;
};
