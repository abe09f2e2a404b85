#pragma once
// TBusyMark: the program-wide mark of a running effect pass. The pass holds
// it for its whole duration; the preview player's frame hook tries to take it
// and leaves the frame without effects while it is held; the render and
// conversion hooks and the dialogs wait for it; the dialogs' playback timers
// skip a tick while IsHeld().
//
// Owner: the effect context. Thread: any; Hold/TryHold and Release on the
// same thread. Not re-entrant: a holder must not take it again.
#include <atomic>
#include <mutex>

class TBusyMark {
public:
    void Hold();
    bool TryHold();
    void Release();
    bool IsHeld() const { return held_.load(std::memory_order_acquire); }

    // Holds the mark for a scope: waiting, or only when it is free.
    class Scope {
    public:
        Scope(TBusyMark& mark, bool wait);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        bool Held() const { return held_; }

    private:
        TBusyMark& mark_;
        bool held_;
    };

private:
    std::mutex mutex_;
    std::atomic<bool> held_{false};
};
