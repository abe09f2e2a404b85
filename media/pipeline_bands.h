#pragma once
// PipelineBands: runs one piece of work per horizontal band of a picture on
// a few helper threads, so a hook's colour conversions do not become the one
// slow serial step of the pipeline when the encoder's threads fill the
// machine. Helpers are started once and reused for every frame.
//
// Owned by the hook stage of one task; Run is called from that thread only.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class PipelineBands {
public:
    // helpers: extra threads (0: everything runs on the caller). started runs
    // first on each helper (thread priority).
    PipelineBands(int helpers, std::function<void()> started);
    ~PipelineBands();
    PipelineBands(const PipelineBands&) = delete;
    PipelineBands& operator=(const PipelineBands&) = delete;

    // Number of bands Run splits the work into (helpers + 1).
    int Count() const { return int(threads_.size()) + 1; }
    // work(band) for band 0 … Count()-1, the caller taking band 0; returns
    // when all are done.
    void Run(const std::function<void(int band)>& work);

private:
    void Loop(int band);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    const std::function<void(int)>* work_ = nullptr;
    std::function<void()> started_;
    unsigned generation_ = 0;
    int pending_ = 0;
    bool quit_ = false;
};
