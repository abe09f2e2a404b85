#pragma once
// ThreadHold: stops a thread of the code under test at a point the test
// chooses (inside a hook or an event it calls) until the test lets it go, so
// a race window is held open for as long as the test needs instead of hoped
// for.
//
// Hold() is called on the thread to stop; the other methods on the test's
// thread. Let go of everything (Release) before the code under test waits for
// the held thread; the destructor releases too.
#include <chrono>
#include <condition_variable>
#include <mutex>

class ThreadHold {
public:
    ThreadHold() = default;
    ThreadHold(const ThreadHold&) = delete;
    ThreadHold& operator=(const ThreadHold&) = delete;
    ~ThreadHold() { Release(); }

    // Stops the calling thread until Release(); returns at once when not
    // armed, or when released already.
    void Hold()
    {
        std::unique_lock lock(mutex_);
        if (!armed_ || released_)
            return;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }
    // Makes the next Hold() stop (a released hold can be armed again).
    void Arm()
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        released_ = false;
        held_ = false;
    }
    // Waits until a thread is stopped in Hold(); false after ms.
    bool WaitHeld(int ms)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return held_; });
    }
    bool Held() const
    {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void Release()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
            armed_ = false;
        }
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    bool held_ = false;
    bool released_ = false;
};
