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

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <vector>

class InputReader {
public:
    InputReader() = default;
    explicit InputReader(AVFormatContext* input) { Reset(input); }
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // Reads input from now on; forgets packets kept from a seek.
    void Reset(AVFormatContext* input);
    // Files whose length is checked at the end: one shorter than when it
    // was given here was cut while it was read, which is a read error.
    void WatchFiles(const QStringList& paths);

    // The next packet (0), AVERROR(EAGAIN) to try again, AVERROR_EOF at a
    // clean end, or another negative code for a read error; ErrorText() and
    // ErrorFile() then tell more.
    int Read(AVPacket* packet);
    // The reason of the last read error, for messages.
    QString ErrorText() const { return errorText_; }
    // The watched file that changed or went away, when that is the cause;
    // empty otherwise.
    QString ErrorFile() const { return errorFile_; }

    // Positions the input at us (µs counted from the file's start time) so
    // that the next packets of stream begin with a key frame at or before
    // that time (or the stream's first key frame, for a time before it).
    // stream -1: only a plain seek. False when the input cannot be
    // positioned at all.
    bool Seek(int64_t us, int stream);

private:
    struct Watched {
        QString path;
        int64_t size;
    };

    int ReadRaw(AVPacket* packet);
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

    AVFormatContext* input_ = nullptr;
    std::deque<av::PacketPtr> kept_;
    bool keepFailed_ = false;  // a packet could not be kept: Read reports it
    std::vector<Watched> watched_;
    QString errorText_;
    QString errorFile_;
};
