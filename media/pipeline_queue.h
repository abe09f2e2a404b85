#pragma once
// PipelineQueue: a small bounded queue joining two stages of the encoder
// pipeline. Push blocks while the queue is full, Pop while it is empty;
// Abort wakes every waiter and makes both fail from then on, so a stage that
// stops or fails never leaves another one waiting.
//
// Thread: any number of producers and consumers.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

template <typename T>
class PipelineQueue {
public:
    explicit PipelineQueue(size_t capacity) : capacity_(capacity ? capacity : 1) {}

    // False when the queue was aborted (the item is dropped).
    bool Push(T&& item)
    {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [&] { return aborted_ || items_.size() < capacity_; });
        if (aborted_)
            return false;
        items_.push_back(std::move(item));
        notEmpty_.notify_one();
        return true;
    }

    // False when the queue was aborted.
    bool Pop(T& item)
    {
        std::unique_lock lock(mutex_);
        notEmpty_.wait(lock, [&] { return aborted_ || !items_.empty(); });
        if (aborted_)
            return false;
        item = std::move(items_.front());
        items_.pop_front();
        notFull_.notify_one();
        return true;
    }

    void Abort()
    {
        std::lock_guard lock(mutex_);
        aborted_ = true;
        items_.clear();
        notFull_.notify_all();
        notEmpty_.notify_all();
    }

private:
    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable notFull_;
    std::condition_variable notEmpty_;
    std::deque<T> items_;
    bool aborted_ = false;
};
