#pragma once
// InputReader: reads the packets of an opened input for the engine's three
// readers (MediaDecoder, the player's read thread, the encoder's input), so
// they agree on two things:
//
// - The end. Read() tells a clean end of the input (the demuxer's end of
//   file, or damaged data it cannot read past at the tail of a file) from a
//   read error (an I/O error, a join piece that went away, or a watched file
//   that became shorter while it was read): only the first may end a task as
//   finished.
// - Seeks. Seek() positions the input so that the packets that follow start
//   at a key frame of the chosen stream at or before the time asked for, in
//   every container: MPEG program and transport streams seek by a search for
//   timestamps that may land on any picture, late, or past the last one, so
//   the landing is checked on the packets themselves and the seek repeated
//   further back when needed. The packets read to check it are handed out by
//   Read() afterwards, so nothing is lost.
//
// Does not own the AVFormatContext (its owner keeps it open while the reader
// is used). Thread: one thread at a time, the one that reads the input.
#include "media/av_util.h"
#include "media/media_error.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <vector>

// What InputReader::Read() got. Failed comes first, so a result that carries
// an error never reads as a packet.
enum class ReadOutcome { Failed, Packet, Again, End };

class InputReader {
public:
    InputReader() = default;
    explicit InputReader(AVFormatContext* input) { Reset(input); }
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // Reads input from now on; forgets packets kept from a seek.
    void Reset(AVFormatContext* input);
    // The files the input reads, with the time each starts at in it (µs from
    // the input's start; -1 unknown; none given: the first starts at 0 and
    // the others are unknown). Each file's length is checked at the end: one
    // shorter than when it was given here was cut while it was read, which
    // is a read error. A read error names the file it concerns: the one that
    // changed or went away, else the one being read (judged by the time of
    // the last packet handed out), else the input's own name.
    void WatchFiles(const QStringList& paths, const std::vector<int64_t>& startsUs = {});

    // The next packet (Packet), nothing yet (Again: try again), the clean end
    // of the input (End), or a read error (Failed). The error of a failed
    // read: message "Reading <file> failed[ at frame <frame>]: <reason>",
    // path the file, frame the caller's count of the frames it has read so
    // far (-1: it counts none), ffmpegText FFmpeg's reason where FFmpeg gave
    // it (empty when the engine found the fault, a file cut short).
    MediaResult<ReadOutcome> Read(AVPacket* packet, int64_t frame = -1);

    // Positions the input at us (µs counted from the file's start time) so
    // that the next packets of stream begin with a key frame at or before
    // that time (or the stream's first key frame, for a time before it).
    // stream -1: only a plain seek. An error naming the file when the input
    // cannot be positioned at all.
    MediaError Seek(int64_t us, int stream);

private:
    struct Watched {
        QString path;
        int64_t size;
        int64_t startUs;
    };

    int ReadRaw(AVPacket* packet);
    // Seek() without the error: false when the input cannot be positioned.
    bool Positioned(int64_t us, int stream);
    bool TimestampSeek(int64_t ts);
    bool ByteRewind();
    // Reads on to the stream's first key frame; its time (stream time base
    // units, AV_NOPTS_VALUE when none came before limit), with the packets
    // read kept for Read().
    int64_t PeekKeyFrame(int stream, int64_t limit);
    void DropKept();
    // Keeps a reference to pkt for Read(); false (and nothing kept) when out
    // of memory.
    bool Keep(AVPacket* pkt);
    // When a key frame packet shows at the latest (stream time base).
    int64_t KeyTime(const AVPacket* p) const;
    // The file a read error concerns, when no change tells (see WatchFiles).
    QString FileBeingRead() const;
    MediaError Failure(int ret, int64_t frame) const;

    AVFormatContext* input_ = nullptr;
    std::deque<av::PacketPtr> kept_;
    bool keepFailed_ = false;  // a packet could not be kept: Read reports it
    std::vector<Watched> watched_;
    // The cause ReadRaw found for its last read error (set with the code).
    QString failedFile_;    // the watched file that changed or went away
    QString failedReason_;  // the engine's reason, when FFmpeg has none
    // Time of the last packet handed out (its stream's time base).
    int lastStream_ = -1;
    int64_t lastTime_ = AV_NOPTS_VALUE;
};
