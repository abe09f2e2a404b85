#pragma once
// PlayerSession: one file open in the MediaPlayer, with the threads that play
// it: a read thread (demux, seeks, end of file), a video thread (decode,
// convert to the hook's bitmap, hook, wait until due, show) and an audio
// thread (decode, resample to the SDL device's format). The SDL callback
// plays the sound and keeps the audio clock, which is the master clock; with
// no audio device the master is a system clock set from the shown frames.
//
// A seek starts a new generation ("serial"): queued packets, frames and sound
// of older generations are dropped, frames before the target are decoded and
// discarded, and the first frame at the target is shown even while paused.
//
// Owned by the MediaPlayer (or by its closing thread). Open/Start and the
// control calls come from the interface thread; events are called on the
// session's threads, some under the session's state lock, and must only post
// (never call back into the session). The destructor stops and joins every
// thread.
#include "media/av_util.h"
#include "media/media_error.h"
#include "media/input_reader.h"
#include "media/player_audio_output.h"
#include "media/player_clock.h"
#include "media/player_decoder.h"
#include "media/player_frame_slot.h"
#include "media/player_hook_box.h"
#include "media/player_packet_queue.h"
#include "media/player_stats.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct PlayerEvents {
    // Time now playing, µs, and the number of the last seek asked for when it
    // was shown (see Seek): the receiver drops times of older numbers, shown
    // before a later seek was asked for.
    std::function<void(int64_t, int)> position;
    std::function<void()> repaint;         // a new picture is in the slot
    std::function<void()> stepped;         // a seek while paused showed its frame
    std::function<void()> ended;           // everything up to the end was played
    // Optional: the read thread has taken a seek and is carrying it out.
    std::function<void()> seeking;
};

class PlayerSession {
public:
    PlayerSession(PlayerEvents events, std::shared_ptr<PlayerFrameSlot> slot,
                  std::shared_ptr<PlayerHookBox> hook);
    ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    // Opens the file and its decoders and the audio device. An error naming
    // the file when nothing of it can be played.
    MediaError Open(const QString& path);
    // Starts the threads. Paused: only the first frame is shown.
    void Start(bool paused, int mixVolume, bool mute);
    // Asks every thread to stop; returns at once.
    void Abort();

    void SetPaused(bool paused);
    // Asks for a seek; returns its number (1, 2, … in call order). From the
    // call on, no frame decoded before it is shown and no older time is told.
    int Seek(int64_t us);
    void SetVolume(int mixVolume) { audioOut_.SetVolume(mixVolume); }
    void SetMute(bool mute) { audioOut_.SetMute(mute); }

    int VideoStream() const { return videoIndex_; }
    int AudioStream() const { return audioIndex_; }
    int64_t Duration() const { return durationUs_; }
    bool HasPosition() const { return hasPosition_; }
    // Everything was played and no seek came since.
    bool AtEnd() const;
    int64_t Position() const { return positionUs_; }
    PlayerStats Stats() const;

private:
    MediaResult<av::CodecPtr> OpenCodec(AVStream* stream);
    void ReadLoop();
    void VideoLoop();
    void AudioLoop();
    bool QueuesFull() const;
    void DoSeek(int64_t targetUs, int request);
    int64_t FrameTimeUs(const AVFrame* frame, const AVStream* stream) const;
    bool BeforeTarget(int serial, int64_t ptsUs, int64_t durUs) const;
    bool CurrentLocked(int serial) const;
    bool Current(int serial) const;
    bool StepWanted(int serial) const;
    std::optional<int64_t> Master(int serial) const;
    void WaitFor(int64_t us);
    bool WaitUntilDue(int64_t ptsUs, int64_t durUs, int serial);
    int ConvertToPool(const AVFrame* frame);
    bool ConvertInto(QImage& image, const AVFrame* frame);
    bool RunHook(QImage& picture, int64_t ptsUs, const AVFrame* frame);
    enum class Shown { Yes, Stale, Paused };
    // Shows the frame unless a seek made it stale or playback is paused (and
    // no step asks for it).
    Shown Present(const QImage& picture, int64_t ptsUs, int serial);
    void CheckEnded(int serial);

    PlayerEvents events_;
    std::shared_ptr<PlayerFrameSlot> slot_;
    std::shared_ptr<PlayerHookBox> hook_;

    av::InputPtr input_;
    InputReader reader_; // read thread only, once started
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    int64_t startUs_ = 0;
    int64_t durationUs_ = 0;
    int64_t frameDurUs_ = 40000;

    PlayerPacketQueue videoQueue_;
    PlayerPacketQueue audioQueue_;
    std::unique_ptr<PlayerDecoder> video_;
    std::unique_ptr<PlayerDecoder> audio_;
    PlayerAudioOutput audioOut_;
    PlayerClock externalClock_;

    std::thread readThread_, videoThread_, audioThread_;
    std::atomic<bool> aborted_{false};
    std::atomic<bool> paused_{false};
    std::atomic<int> serial_{0};

    // Seek requests (the newest wins) and the per-generation targets.
    mutable std::mutex stateMutex_;
    std::condition_variable wake_;
    bool seekPending_ = false;
    // A seek taken by the read thread whose serial is not out yet: until
    // then the end of the old serial still looks current.
    bool seekInFlight_ = false;
    int seekRequests_ = 0; // seeks asked for so far
    int64_t seekTargetUs_ = 0;
    int discardSerial_ = -1;
    int64_t discardBeforeUs_ = 0;
    int stepSerial_ = -1;
    bool stepIsSeek_ = false;
    int videoDoneSerial_ = -1;
    int audioDoneSerial_ = -1;
    int endedSerial_ = -1;

    std::atomic<bool> hasPosition_{false};
    std::atomic<int64_t> positionUs_{0};
    std::atomic<int64_t> lastShownAt_{0};

    // Video thread only.
    av::SwsPtr sws_;
    std::vector<QImage> pool_;

    mutable std::mutex statsMutex_;
    PlayerStats stats_;
};
