/*
 * Pairs a mutex, which does the excluding, with an atomic flag that lets IsHeld() answer without
 * trying the lock.
 */
#include "effects/busy_mark.h"

void TBusyMark::Hold()
{
    mutex_.lock();
    held_.store(true, std::memory_order_release);
}

bool TBusyMark::TryHold()
{
    if (!mutex_.try_lock())
        return false;
    held_.store(true, std::memory_order_release);
    return true;
}

void TBusyMark::Release()
{
    // Cleared before the unlock: afterwards the next holder may have set the flag, and this store
    // would wipe it.
    held_.store(false, std::memory_order_release);
    mutex_.unlock();
}

TBusyMark::Scope::Scope(TBusyMark& mark, bool wait) : mark_(mark)
{
    if (wait) {
        mark_.Hold();
        held_ = true;
    } else {
        held_ = mark_.TryHold();
    }
}

TBusyMark::Scope::~Scope()
{
    if (held_)
        mark_.Release();
}
