#pragma once
// MediaDecoder: opens a media file, describes it, seeks, and decodes its video
// frames one after another into 32-bit (Format_RGB32) or 24-bit
// (Format_BGR888) pictures with their times in microseconds.
//
// Used for probing sources, the editors' frames, the effect dialogs and the
// old-film overlay clip. One object owns one open file and all FFmpeg state
// of it. Thread: not thread-safe; use an object from one thread at a time.
#include "media/media_error.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

struct MediaVideoInfo {
    int width = 0;   // 0 when the file has no video
    int height = 0;
    int frameRateNum = 0;
    int frameRateDen = 1;
};

struct MediaAudioInfo {
    int64_t bitRate = -1;  // bit/s; negative when unknown or no audio
    int sampleRate = -1;
    int channels = -1;
};

class MediaDecoder {
public:
    MediaDecoder();
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder&) = delete;
    MediaDecoder& operator=(const MediaDecoder&) = delete;

    // Opens a file (closing any open one). An error naming the file on
    // failure: missing, empty, truncated or garbage files fail here, never
    // crash.
    MediaError Open(const QString& path);
    void Close();
    bool IsOpen() const;
    QString FileName() const;
    // Multi-line description with labelled lines: "File Name: ",
    // "Duration: " (hh:mm:ss.mmm), "Bit Rate: " (with a 4-character unit such
    // as " kb/s"), "File Size: ", "Video: ", "Audio: ". Every line ends with
    // "\r\n": read a value up to the carriage return. Examples:
    //   File Name: /videos/a.mp4          (the full path)
    //   Duration: 00:01:05.320            ("N/A" when unknown)
    //   Bit Rate: 1250 kb/s               ("N/A" when unknown)
    //   File Size: 9.73 MB                ("812 Bytes", "45.20 KB", "1.20 GB")
    //   Video: h264 (High), yuv420p, 1280x720, 29.97 fps, 1100 kb/s
    //   Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s
    // The "Video: " / "Audio: " lines are left out when there is no such
    // stream; their text up to the first comma is the codec. Empty when no
    // file is open.
    QString InfoText() const;
    // Duration of the file in microseconds; -1 when unknown. A still picture
    // lasts one frame (40000 at the default 25 fps).
    int64_t Duration() const;
    // Cover pictures inside audio files do not count as video.
    int VideoStreamCount() const;
    int AudioStreamCount() const;
    // Of the stream that is decoded (the best video stream) and of the best
    // audio stream.
    MediaVideoInfo VideoInfo() const;
    MediaAudioInfo AudioInfo() const;

    // Frame times count from the start of the file (the container's start
    // time), as the player's and the encoder job's hook times do; the first
    // frame is at 0 unless the picture starts after the sound.
    //
    // The next decoded frame is the first whose time is at or after us
    // (negative us means 0). Seek(0) rewinds, also repeatedly and also on
    // inputs that cannot seek (they are opened again). Seeking past the end
    // makes the next DecodeNextFrame() give the end. An error only when
    // no file is open or reopening fails.
    MediaError Seek(int64_t us);
    // Decodes the next video frame. The step is a frame, the end (also
    // AtEnd()), or a failure whose error names the file: nothing open, no
    // video stream, a video that cannot be decoded (the reason Open found),
    // or a read error before the end. Damaged frames are passed over
    // (DamagedFrame() tells the last one).
    MediaFrameStep DecodeNextFrame();
    // The last frame passed over because it could not be decoded since the
    // file was opened: its number (0 for the file's first frame, counted at
    // the frame rate; -1 when a seek left it unknown), the path and FFmpeg's
    // reason. Empty when every frame decoded.
    MediaError DamagedFrame() const;
    // Time of the last decoded frame in microseconds; negative when there is
    // no valid frame (before the first decode, after a seek, after a failed
    // decode).
    int64_t FrameTime() const;
    // The last decoded frame, converted; a null image when there is none.
    // format: QImage::Format_RGB32 or QImage::Format_BGR888.
    QImage FrameImage(QImage::Format format = QImage::Format_RGB32) const;
    // Same, into an image the caller keeps, so a loop reuses one buffer. It is
    // reallocated when its size or format differs, or when its rows lack the
    // padding the converter needs (see scaler_picture.h): pictures from here
    // have rows padded to 64 bytes, so read them by bytesPerLine().
    bool FrameInto(QImage& target, QImage::Format format = QImage::Format_RGB32) const;
    // True once the decoder has delivered every frame of the file (at once for
    // a file without video); cleared by Seek().
    bool AtEnd() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
