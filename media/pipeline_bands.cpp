/*
 * Hands one callable to the helper threads through a pointer and a generation counter guarded by
 * one mutex. The caller works on band 0 itself, then sleeps until the count of unfinished helpers
 * reaches zero.
 */
#include "media/pipeline_bands.h"

PipelineBands::PipelineBands(int helpers, std::function<void()> started) : started_(std::move(started))
{
    for (int i = 0; i < helpers; ++i)
        threads_.emplace_back([this, i] { Loop(i + 1); });
}

PipelineBands::~PipelineBands()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void PipelineBands::Run(const std::function<void(int)>& work)
{
    if (threads_.empty()) {
        work(0);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Storing the address is enough: Run returns only after every helper has finished with the
        // callable.
        work_ = &work;
        pending_ = int(threads_.size());
        ++generation_;
    }
    start_.notify_all();
    work(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return pending_ == 0; });
    work_ = nullptr;
}

void PipelineBands::Loop(int band)
{
    if (started_)
        started_();
    unsigned seen = 0;
    for (;;) {
        const std::function<void(int)>* work = nullptr;
        {
            std::unique_lock lock(mutex_);
            // Comparing generations lets a helper that starts late still find work posted before
            // it began to wait, and take it once.
            start_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_)
                return;
            seen = generation_;
            work = work_;
        }
        (*work)(band);
        {
            std::lock_guard lock(mutex_);
            --pending_;
        }
        done_.notify_one();
    }
}
