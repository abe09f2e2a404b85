/*
 * Shares a frame's work between its caller and a set of waiting threads. Run queues a job that
 * lives on the caller's stack, helpers enter it from Loop, and Run returns once the last of them
 * has left. One mutex guards the queue, the job counters, the stop flag and the priority.
 * ForEachBand builds on this by letting the threads draw piece numbers from a shared counter.
 */
#include "services/worker_pool.h"

#include "services/platform.h"

#include <algorithm>
#include <atomic>

TWorkerPool::TWorkerPool(int helpers)
{
    // threads_ is the last member declared, so all that Loop uses is already constructed when a
    // helper starts.
    for (int i = 0; i < std::max(helpers, 0); ++i)
        threads_.emplace_back([this] { Loop(); });
}

TWorkerPool::~TWorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void TWorkerPool::Run(int helpers, const std::function<void()>& body)
{
    helpers = std::clamp(helpers, 0, Helpers());
    if (helpers == 0) {
        body();
        return;
    }
    Job job{&body, helpers, 0};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(&job);
    }
    wake_.notify_all();
    body();
    std::unique_lock<std::mutex> lock(mutex_);
    // No helper may enter once the caller is through: the job's work is
    // done, and the job lives on this stack.
    if (job.open > 0) {
        job.open = 0;
        // A job is queued exactly while open is above 0, so find succeeds here; otherwise a helper
        // has already popped it.
        jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job));
    }
    left_.wait(lock, [&job] { return job.inside == 0; });
}

void TWorkerPool::SetPriority(int mode)
{
    std::lock_guard<std::mutex> lock(mutex_);
    priority_ = mode;
}

void TWorkerPool::Loop()
{
    int applied = -1;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_)
            return;
        // The front job stays until its entries are used up: with open at 3, the third entry pops
        // it.
        Job* job = jobs_.front();
        if (--job->open == 0)
            jobs_.pop_front();
        ++job->inside;
        const int priority = priority_;
        lock.unlock();
        if (priority != applied && priority >= 0) {
            CurrentPlatform().SetCurrentThreadPriority(priority);
            applied = priority;
        }
        (*job->body)();
        lock.lock();
        // Once inside is 0 and the lock is released, the caller may return and destroy the job, so
        // it is not touched again.
        --job->inside;
        if (job->inside == 0)
            left_.notify_all();
    }
}

int FrameThreadsFor(int priority, int cores)
{
    cores = std::max(cores, 1);
    // With 8 cores, priorities 0, 1 and 2 give 1, 2 and 4 threads, and other values give 8.
    switch (priority) {
    case 0:
        return 1;
    case 1:
        return std::max(1, cores / 4);
    case 2:
        return std::max(1, cores / 2);
    default:
        return cores;
    }
}

namespace {

int Cores()
{
    // hardware_concurrency may return 0 when the number is unknown.
    static const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return cores;
}

std::atomic<int> framePriority{3};
std::atomic<int> frameLimit{0};

}  // namespace

TWorkerPool& FramePool()
{
    static TWorkerPool pool(Cores() - 1);
    return pool;
}

int FrameThreads()
{
    const int n = FrameThreadsFor(framePriority.load(std::memory_order_relaxed), Cores());
    const int limit = frameLimit.load(std::memory_order_relaxed);
    return limit > 0 ? std::min(n, limit) : n;
}

void SetFrameThreadLimit(int n)
{
    frameLimit.store(std::max(n, 0), std::memory_order_relaxed);
}

void SetFramePriority(int mode)
{
    framePriority.store(mode, std::memory_order_relaxed);
    FramePool().SetPriority(mode);
}

void ForEachBand(int rows, int pieceRows, const std::function<void(int first, int end)>& f, int threads)
{
    if (rows <= 0)
        return;
    pieceRows = std::max(pieceRows, 1);
    // Rounds up: 100 rows in pieces of 16 make 7 pieces, the last holding rows 96 to 99.
    const int pieces = (rows + pieceRows - 1) / pieceRows;
    threads = std::min(threads > 0 ? threads : FrameThreads(), pieces);
    if (threads <= 1) {
        // A single thread gets all rows in one call, so f must not count on ranges of pieceRows.
        f(0, rows);
        return;
    }
    std::atomic<int> next{0};
    FramePool().Run(threads - 1, [&] {
        // fetch_add gives each k to one thread only; a late helper draws a number past the end and
        // leaves.
        for (int k = next.fetch_add(1); k < pieces; k = next.fetch_add(1))
            f(k * pieceRows, std::min(rows, (k + 1) * pieceRows));
    });
}
