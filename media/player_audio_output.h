#pragma once
// PlayerAudioOutput: the player's SDL2 audio device (signed 16-bit samples)
// and the queue of converted sound that its callback plays. The callback
// sets the audio clock, which is the player's master clock while a device is
// open. Volume is SDL's mix scale 0 … 128 (128 plays unchanged).
//
// Owned by a PlayerSession. Open/Close on the session's opening thread;
// Push from the audio decoder thread; the rest from any thread. SDL calls the
// callback on its own thread.
#include "media/media_error.h"
#include "media/player_clock.h"

#include <QString>
#include <SDL.h>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class PlayerAudioOutput {
public:
    PlayerAudioOutput() = default;
    ~PlayerAudioOutput();
    PlayerAudioOutput(const PlayerAudioOutput&) = delete;
    PlayerAudioOutput& operator=(const PlayerAudioOutput&) = delete;

    // Opens a device near the wanted rate and channel count (at most 2);
    // starts paused. An error (SDL's reason) when there is no usable device.
    MediaError Open(int sampleRate, int channels);
    void Close();
    bool IsOpen() const { return device_ != 0; }
    int SampleRate() const { return rate_; }
    int Channels() const { return channels_; }

    // Queues interleaved S16 samples starting at ptsUs. Blocks while the queue
    // holds enough; false when aborted or the serial went stale meanwhile.
    bool Push(std::vector<uint8_t> data, int64_t ptsUs, int serial);
    // Drops all queued sound; only data of this serial plays from now on.
    void Flush(int serial);
    // True when nothing of that serial is left to play.
    bool Drained(int serial) const;
    void Abort();

    void SetPaused(bool paused);
    void SetVolume(int mixVolume);
    void SetMute(bool mute);

    const PlayerClock& Clock() const { return clock_; }

private:
    struct Chunk {
        std::vector<uint8_t> data;
        size_t offset = 0;
        int64_t ptsUs = 0;
        int serial = 0;
    };
    static void Callback(void* self, Uint8* stream, int len);
    void Fill(Uint8* stream, int len);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    int bytesPerSecond_ = 0;
    int bufferBytes_ = 0;
    size_t limitBytes_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable space_;
    std::deque<Chunk> chunks_;
    size_t queuedBytes_ = 0;
    int serial_ = 0;
    bool aborted_ = false;

    std::atomic<int> volume_{SDL_MIX_MAXVOLUME};
    std::atomic<bool> mute_{false};
    PlayerClock clock_;
};
