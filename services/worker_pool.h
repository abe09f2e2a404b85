#pragma once
// TWorkerPool: a few long-lived threads that help a calling thread with the
// work of one frame (effect passes, heavy layers). The caller always takes
// part in its own work, so a call finishes even while every helper is busy
// with another caller's frame; helpers only make it faster.
//
// Owner: whoever made it; the program's pool for frame work is FramePool().
// Thread: Run, SetPriority and Helpers from any thread, several callers at
// once. The destructor waits for the helpers and must not race a Run.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TWorkerPool {
public:
    explicit TWorkerPool(int helpers);
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    int Helpers() const { return static_cast<int>(threads_.size()); }

    // Runs body on the calling thread and on up to `helpers` pool threads
    // at once, and returns when every thread that entered body has left it.
    // body must give the same result whichever number of threads (1 …
    // helpers + 1) enters it: a late one finds nothing left and returns.
    void Run(int helpers, const std::function<void()>& body);

    // The thread priority (0 … 5, "Idle" … "Highest") the helpers take on
    // before their next piece of work.
    void SetPriority(int mode);

private:
    struct Job {
        const std::function<void()>* body;
        int open;    // helpers that may still enter
        int inside;  // helpers in body now
    };

    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;  // helpers: a job came, or the end
    std::condition_variable left_;  // callers: a helper left a body
    std::deque<Job*> jobs_;
    bool stopping_ = false;
    int priority_ = -1;  // -1: as started
    std::vector<std::thread> threads_;
};

// How many threads (the caller included) frame work uses at a thread
// priority on a machine with `cores` cores: all of them from "Normal" up,
// fewer as the priority goes down, one for "Idle"; never more than the cores.
int FrameThreadsFor(int priority, int cores);

// The program's pool for frame work: one helper fewer than the machine has
// cores, started on first use.
TWorkerPool& FramePool();
// The threads frame work uses now (FrameThreadsFor the last priority set,
// "Normal" until one is set), and the setting itself. Any thread.
int FrameThreads();
void SetFramePriority(int mode);
// At most n threads for frame work from now on (0: no limit beyond the
// priority's); benchmarks and tests compare one thread with many this way.
void SetFrameThreadLimit(int n);

// Runs f(first, end) for rows 0 … rows-1 in pieces of pieceRows rows, each
// piece once, on `threads` threads (0: FrameThreads()) of FramePool(). The
// pieces may run in any order and at once: f must write only its own rows.
void ForEachBand(int rows, int pieceRows, const std::function<void(int first, int end)>& f, int threads = 0);
