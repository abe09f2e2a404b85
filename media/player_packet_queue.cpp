/*
 * Passes packets in order from a reading thread to a decoder, each stamped with the serial current
 * when it was queued. Get blocks until an item arrives or the queue is aborted. Flush drops what
 * is queued and sets the serial for later items, so a decoder can tell packets from before a seek
 * by comparing with Serial().
 */
#include "media/player_packet_queue.h"

#include "media/player_clock.h"

bool PlayerPacketQueue::Put(AVPacket* packet)
{
    av::PacketPtr owned = av::MakePacket();
    if (!owned) {
        av_packet_unref(packet);
        return false;
    }
    // Takes over the data and leaves the caller's packet blank, so it can be reused even when the
    // queue turns out to be aborted.
    av_packet_move_ref(owned.get(), packet);
    {
        std::lock_guard lock(mutex_);
        if (aborted_)
            return false;
        bytes_ += owned->size;
        duration_ += owned->duration;
        items_.push_back({std::move(owned), serial_});
    }
    cv_.notify_one();
    return true;
}

void PlayerPacketQueue::PutEnd()
{
    {
        std::lock_guard lock(mutex_);
        // A null packet marks the end; it counts as an item but adds no bytes or duration.
        items_.push_back({nullptr, serial_});
    }
    cv_.notify_one();
}

bool PlayerPacketQueue::Get(av::PacketPtr& packet, int* serial, int64_t* waitedUs)
{
    std::unique_lock lock(mutex_);
    if (items_.empty() && !aborted_) {
        const int64_t start = PlayerClock::Now();
        cv_.wait(lock, [&] { return aborted_ || !items_.empty(); });
        if (waitedUs)
            *waitedUs += PlayerClock::Now() - start;
    }
    // Abort wins over items still queued: they are not handed out.
    if (aborted_)
        return false;
    Item item = std::move(items_.front());
    items_.pop_front();
    if (item.packet) {
        bytes_ -= item.packet->size;
        duration_ -= item.packet->duration;
    }
    packet = std::move(item.packet);
    *serial = item.serial;
    return true;
}

void PlayerPacketQueue::Flush(int serial)
{
    std::lock_guard lock(mutex_);
    ClearLocked();
    serial_ = serial;
}

void PlayerPacketQueue::Abort()
{
    {
        std::lock_guard lock(mutex_);
        aborted_ = true;
    }
    cv_.notify_all();
}

void PlayerPacketQueue::ClearLocked()
{
    items_.clear();
    bytes_ = 0;
    duration_ = 0;
}

int PlayerPacketQueue::Serial() const
{
    std::lock_guard lock(mutex_);
    return serial_;
}

int PlayerPacketQueue::Count() const
{
    std::lock_guard lock(mutex_);
    return int(items_.size());
}

int64_t PlayerPacketQueue::Bytes() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}

int64_t PlayerPacketQueue::Duration() const
{
    std::lock_guard lock(mutex_);
    return duration_;
}
