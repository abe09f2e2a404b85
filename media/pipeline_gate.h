#pragma once
// PipelineGate: the pause and stop state of an encoder job, shared by its
// worker threads. The reading stage waits at the gate while paused; a stop
// opens it for good so nothing stays blocked.
//
// Thread: any.
#include <atomic>
#include <condition_variable>
#include <mutex>

class PipelineGate {
public:
    void Pause()
    {
        std::lock_guard lock(mutex_);
        paused_ = true;
    }
    void Resume()
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
        cv_.notify_all();
    }
    void Stop()
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        cv_.notify_all();
    }
    // Clears pause and stop for a new run.
    void Reset()
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
        stopped_ = false;
    }
    bool Stopped() const { return stopped_.load(); }
    bool Paused() const
    {
        std::lock_guard lock(mutex_);
        return paused_;
    }
    // Blocks while paused; false once stopped.
    bool Pass()
    {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return !paused_ || stopped_; });
        return !stopped_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool paused_ = false;
    std::atomic<bool> stopped_{false};
};
