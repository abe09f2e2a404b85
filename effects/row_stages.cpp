#include "effects/row_stages.h"

#include "services/worker_pool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

int PieceRows(const TRowStage& s, int rows)
{
    return s.kind == TRowStage::Whole ? std::max(rows, 1) : std::max(s.pieceRows, 1);
}

// The shared state of one run: which pieces are taken and finished.
class Schedule {
public:
    Schedule(const std::vector<TRowStage>& stages, int rows) : stages_(stages), rows_(rows)
    {
        for (const TRowStage& s : stages) {
            const int n = (rows + PieceRows(s, rows) - 1) / PieceRows(s, rows);
            progress_.push_back({n, 0, 0, 0, 0, std::vector<bool>(static_cast<size_t>(n))});
        }
    }

    // Each thread of the run: takes ready pieces until every step is done.
    void Work()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (finished_ == static_cast<int>(stages_.size()))
                return;
            int k = 0;
            int piece = 0;
            if (!Take(k, piece)) {
                ++waiting_;
                ready_.wait(lock);
                --waiting_;
                continue;
            }
            // Wakes are passed on one at a time: a woken thread that finds
            // more ready work wakes the next.
            if (waiting_ > 0 && AnyReady())
                ready_.notify_one();
            const int size = PieceRows(stages_[k], rows_);
            const int first = piece * size;
            const int end = std::min(rows_, first + size);
            lock.unlock();
            stages_[k].run(first, end);
            lock.lock();
            // One waiting thread is woken for what may have become ready;
            // this thread looks for more itself, so nothing is left behind.
            // At the end every thread is let go.
            const bool moved = Finish(k, piece);
            if (finished_ == static_cast<int>(stages_.size()))
                ready_.notify_all();
            else if (moved && waiting_ > 0)
                ready_.notify_one();
        }
    }

private:
    struct Progress {
        int pieces;
        int next;     // first piece not yet taken
        int running;  // pieces taken and not finished
        int done;     // rows finished from the top without a gap
        int prefix;   // pieces finished from the top without a gap
        std::vector<bool> finished;
    };

    bool Ready(int k, int piece) const
    {
        const TRowStage& s = stages_[k];
        const Progress& p = progress_[k];
        if (s.kind != TRowStage::Parallel && p.running > 0)
            return false;
        if (k == 0)
            return true;
        const int end = std::min(rows_, (piece + 1) * PieceRows(s, rows_));
        const int need = s.kind == TRowStage::Whole
                             ? rows_
                             : std::min(rows_, end + std::max(s.ahead, stages_[k - 1].back));
        return progress_[k - 1].done >= need;
    }

    bool AnyReady() const
    {
        for (size_t i = 0; i < stages_.size(); ++i)
            if (progress_[i].next < progress_[i].pieces && Ready(static_cast<int>(i), progress_[i].next))
                return true;
        return false;
    }

    // The furthest step first: it frees rows for nothing and keeps the
    // pictures' rows warm in the cache.
    bool Take(int& k, int& piece)
    {
        for (int i = static_cast<int>(stages_.size()) - 1; i >= 0; --i) {
            Progress& p = progress_[i];
            if (p.next < p.pieces && Ready(i, p.next)) {
                k = i;
                piece = p.next++;
                ++p.running;
                return true;
            }
        }
        return false;
    }

    // Whether the rows finished from the top moved on (which is what lets
    // other pieces start).
    bool Finish(int k, int piece)
    {
        Progress& p = progress_[k];
        --p.running;
        p.finished[static_cast<size_t>(piece)] = true;
        const int before = p.prefix;
        while (p.prefix < p.pieces && p.finished[static_cast<size_t>(p.prefix)])
            ++p.prefix;
        p.done = std::min(rows_, p.prefix * PieceRows(stages_[k], rows_));
        if (p.prefix == p.pieces && before < p.pieces)
            ++finished_;
        return p.prefix != before || (p.running == 0 && stages_[k].kind != TRowStage::Parallel);
    }

    const std::vector<TRowStage>& stages_;
    const int rows_;
    std::vector<Progress> progress_;
    std::mutex mutex_;
    std::condition_variable ready_;
    int waiting_ = 0;
    int finished_ = 0;
};

}  // namespace

void TRowStages::Run(int threads, TWorkerPool& pool)
{
    if (rows_ <= 0 || stages_.empty())
        return;
    if (threads <= 1) {
        for (const TRowStage& s : stages_) {
            const int size = PieceRows(s, rows_);
            for (int first = 0; first < rows_; first += size)
                s.run(first, std::min(rows_, first + size));
        }
        return;
    }
    Schedule schedule(stages_, rows_);
    pool.Run(threads - 1, [&schedule] { schedule.Work(); });
}
