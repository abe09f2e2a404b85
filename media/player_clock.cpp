/*
 * Stores a position and the steady time it was valid at, and works out the current time on each
 * read by adding what has elapsed since.
 */
#include "media/player_clock.h"

#include <chrono>

int64_t PlayerClock::Now()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void PlayerClock::SetAt(int64_t ptsUs, int serial, int64_t nowUs)
{
    std::lock_guard lock(mutex_);
    pts_ = ptsUs;
    updated_ = nowUs;
    serial_ = serial;
}

std::optional<int64_t> PlayerClock::Get(int serial) const
{
    std::lock_guard lock(mutex_);
    if (serial_ != serial)
        return std::nullopt;
    if (paused_)
        return pts_;
    return pts_ + (Now() - updated_);
}

void PlayerClock::SetPaused(bool paused)
{
    std::lock_guard lock(mutex_);
    if (paused == paused_)
        return;
    const int64_t now = Now();
    // Adds the time run so far to the held position; resuming only moves updated_, so the pause is
    // not counted.
    if (paused)
        pts_ += now - updated_;
    updated_ = now;
    paused_ = paused;
}
