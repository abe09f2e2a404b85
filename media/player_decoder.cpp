#include "media/player_decoder.h"

PlayerDecoder::PlayerDecoder(av::CodecPtr codec, PlayerPacketQueue& queue)
    : codec_(std::move(codec)), queue_(queue)
{
}

PlayerDecoder::Result PlayerDecoder::Next(AVFrame* frame, int* serial, int64_t* waitedUs)
{
    for (;;) {
        if (pending_ && queue_.Serial() != packetSerial_)
            pending_ = false; // a seek made the refused packet stale
        if (queue_.Serial() == packetSerial_) {
            for (int errors = 0;;) {
                const int ret = avcodec_receive_frame(codec_.get(), frame);
                if (ret >= 0) {
                    *serial = packetSerial_;
                    return Frame;
                }
                if (ret == AVERROR_EOF) {
                    *serial = packetSerial_;
                    // Ready for the next generation after a seek.
                    avcodec_flush_buffers(codec_.get());
                    return EndOfStream;
                }
                // A broken frame reports an error once; then feed on.
                if (ret == AVERROR(EAGAIN) || ++errors > 8)
                    break;
            }
        }
        if (!pending_) {
            int packetSerial = 0;
            do {
                if (!queue_.Get(packet_, &packetSerial, waitedUs))
                    return Aborted;
                if (packetSerial != packetSerial_) {
                    avcodec_flush_buffers(codec_.get());
                    packetSerial_ = packetSerial;
                }
            } while (packetSerial_ != queue_.Serial());
        }
        // A null packet (the end marker) starts draining. Corrupt packets are
        // refused with an error and playback goes on with the next one.
        const int ret = avcodec_send_packet(codec_.get(), packet_.get());
        pending_ = ret == AVERROR(EAGAIN);
    }
}
