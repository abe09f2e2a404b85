#pragma once
// Holds a busy mark on another thread, as a pass that is running would,
// from construction until Release() (or destruction).
#include "effects/busy_mark.h"

#include <atomic>
#include <chrono>
#include <thread>

class BusyMarkHolder {
public:
    explicit BusyMarkHolder(TBusyMark& mark)
        : thread_([this, &mark] {
              TBusyMark::Scope hold(mark, true);
              held_ = true;
              while (!release_)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
          })
    {
        while (!held_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BusyMarkHolder() { Release(); }
    BusyMarkHolder(const BusyMarkHolder&) = delete;
    BusyMarkHolder& operator=(const BusyMarkHolder&) = delete;

    void Release()
    {
        release_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::atomic<bool> held_{false};
    std::atomic<bool> release_{false};
    std::thread thread_;
};
