#pragma once
// PlayerDecoder: decodes one stream of the player from its packet queue,
// following the queue's seek generations: packets of an older generation are
// skipped and the codec is flushed when a new generation starts.
//
// Owned by a PlayerSession; used by that stream's decoder thread only.
#include "media/av_util.h"
#include "media/player_packet_queue.h"

class PlayerDecoder {
public:
    PlayerDecoder(av::CodecPtr codec, PlayerPacketQueue& queue);

    enum Result { Aborted = -1, EndOfStream = 0, Frame = 1 };
    // The next frame of the current generation into frame (its serial into
    // *serial); EndOfStream once per generation when the stream is drained.
    // *waitedUs adds the time spent waiting for packets.
    Result Next(AVFrame* frame, int* serial, int64_t* waitedUs);

    AVCodecContext* Codec() const { return codec_.get(); }

private:
    av::CodecPtr codec_;
    PlayerPacketQueue& queue_;
    av::PacketPtr packet_; // the packet being fed; null at the end marker
    bool pending_ = false; // packet_ was refused for now (EAGAIN)
    int packetSerial_ = -1;
};
