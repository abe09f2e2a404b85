#pragma once
// TRowStages: the steps of one effect pass over the rows of one picture, run
// on several threads with exactly the result of running them one after
// another on one thread.
//
// A step that writes each row from its own values and its own row only
// (tables, saturation, noise, loads and stores) is Parallel: its pieces of
// rows run in any order, on any thread. A step that reads rows it has already
// written (the in-place blur, sharpen and emboss passes read their new values
// d rows back) is Ordered: its pieces run one after another, but the steps
// overlap like a pipeline, each a safe distance behind the one before. A
// step that reads anywhere (the flip, the scratch lines) is Whole: it waits
// for the step before to finish and runs as one piece.
//
// A piece of rows [a, b) of step k starts when step k-1 has finished every
// row below b + max(ahead_k, back_(k-1)): the rows step k reads before
// writing them are step k-1's results, and no row that step k-1 still
// reads as its own new value is overwritten.
//
// Owner: the pass that builds it. Thread: Run on the pass's thread; the
// steps' functions run on the pool's threads, never two on the same rows.
#include <functional>
#include <vector>

class TWorkerPool;

struct TRowStage {
    enum Kind { Parallel, Ordered, Whole };
    Kind kind = Parallel;
    int pieceRows = 16;  // rows per piece (Whole: all rows)
    int back = 0;        // rows back that a row reads as this step's new values
    int ahead = 0;       // rows ahead that a row reads before this step writes them
    std::function<void(int first, int end)> run;  // rows first … end-1
};

class TRowStages {
public:
    explicit TRowStages(int rows) : rows_(rows) {}

    void Add(TRowStage stage) { stages_.push_back(std::move(stage)); }
    bool Empty() const { return stages_.empty(); }

    // Runs every step on `threads` threads (the caller and threads - 1 of
    // the pool's helpers); 1 runs them one after another on the caller.
    void Run(int threads, TWorkerPool& pool);

private:
    int rows_;
    std::vector<TRowStage> stages_;
};
