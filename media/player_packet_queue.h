#pragma once
// PlayerPacketQueue: the packets of one stream between the player's read
// thread and that stream's decoder thread. Every packet carries the seek
// generation ("serial") it was read in; Flush() drops what is queued and
// starts a new generation. An end marker (a null packet) tells the decoder to
// drain at the end of the file.
//
// Owned by a PlayerSession; owns the queued packets. Thread-safe: one
// producer, one consumer.
#include "media/av_util.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

class PlayerPacketQueue {
public:
    // Takes the packet's data (the packet is left empty). False when the
    // queue is aborted or no packet can be allocated (the data is dropped).
    bool Put(AVPacket* packet);
    void PutEnd();
    // Blocks until an item arrives or the queue is aborted (false). *packet is
    // null for the end marker. *waitedUs (optional) adds the time blocked.
    bool Get(av::PacketPtr& packet, int* serial, int64_t* waitedUs = nullptr);
    void Flush(int serial);
    void Abort();

    int Serial() const;
    int Count() const;
    int64_t Bytes() const;
    // Sum of the queued packets' durations in stream time base units.
    int64_t Duration() const;

private:
    struct Item {
        av::PacketPtr packet; // null: end marker
        int serial;
    };
    void ClearLocked();

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Item> items_;
    int serial_ = 0;
    int64_t bytes_ = 0;
    int64_t duration_ = 0;
    bool aborted_ = false;
};
