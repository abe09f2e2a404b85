/*
 * Plays queued 16-bit sound through an SDL device and drives the audio clock from it. Push adds
 * chunks and blocks once enough bytes wait; SDL's callback thread runs Fill, which copies them
 * out, makes room for Push and sets the clock from the time stamps of what it copied. One mutex
 * guards the queue, its byte count and the current serial. The device opens paused, so
 * SetPaused(false) has to follow before anything is heard.
 */
#include "media/player_audio_output.h"

#include "services/log.h"

#include <algorithm>
#include <cstring>

namespace {

MediaError InitAudio()
{
    // SDL's subsystem count is process-wide; the player keeps it once it
    // worked, so devices open quickly on every later file.
    static std::mutex mutex;
    static bool ready = false;
    std::lock_guard lock(mutex);
    if (!ready) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return MediaError{QString::fromUtf8(SDL_GetError()), {}, -1, {}};
        ready = true;
    }
    return {};
}

} // namespace

PlayerAudioOutput::~PlayerAudioOutput()
{
    // The callback uses the mutex, queue and clock, so the device has to go before those members
    // are destroyed.
    Close();
}

MediaError PlayerAudioOutput::Open(int sampleRate, int channels)
{
    Close();
    if (MediaError e = InitAudio(); e.IsError())
        return e;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = sampleRate > 0 ? sampleRate : 44100;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(std::clamp(channels, 1, 2));
    // About 1/30 s per callback, a power of two, at least 512 samples.
    int samples = 512;
    // At 44100 Hz the target is 1470, so 512 grows to 1024 and then 2048.
    while (samples < want.freq / 30)
        samples *= 2;
    want.samples = Uint16(samples);
    want.callback = &PlayerAudioOutput::Callback;
    want.userdata = this;
    // Rate and channel count may come back different, but the sample format may not, so Fill can
    // count on S16.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0 || (have.channels != 1 && have.channels != 2)) {
        MediaError e{QString::fromUtf8(SDL_GetError()), {}, -1, {}};
        if (device_)
            SDL_CloseAudioDevice(device_);
        device_ = 0;
        return e;
    }
    rate_ = have.freq;
    channels_ = have.channels;
    // Two bytes per sample: 48000 Hz stereo gives 192000 bytes a second, so a quarter second is
    // 48000 bytes.
    bytesPerSecond_ = rate_ * channels_ * 2;
    bufferBytes_ = int(have.size);
    // A quarter second of sound, and never less than a few device buffers.
    limitBytes_ = size_t(std::max(bytesPerSecond_ / 4, 4 * bufferBytes_));
    return {};
}

void PlayerAudioOutput::Close()
{
    if (device_) {
        // Waits for a running callback to finish.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

bool PlayerAudioOutput::Push(std::vector<uint8_t> data, int64_t ptsUs, int serial)
{
    std::unique_lock lock(mutex_);
    // The limit is tested before adding, so the queue can pass it by one chunk, and a chunk larger
    // than the limit still gets in.
    space_.wait(lock, [&] { return aborted_ || serial != serial_ || queuedBytes_ < limitBytes_; });
    if (aborted_ || serial != serial_)
        return false;
    queuedBytes_ += data.size();
    chunks_.push_back({std::move(data), 0, ptsUs, serial});
    return true;
}

void PlayerAudioOutput::Flush(int serial)
{
    {
        std::lock_guard lock(mutex_);
        chunks_.clear();
        queuedBytes_ = 0;
        serial_ = serial;
    }
    // Wakes a Push still waiting with an old serial, which then returns false.
    space_.notify_all();
}

bool PlayerAudioOutput::Drained(int serial) const
{
    std::lock_guard lock(mutex_);
    // A chunk leaves the queue once it is copied out, so its end may still be sounding when this
    // turns true.
    return std::none_of(chunks_.begin(), chunks_.end(), [&](const Chunk& c) { return c.serial == serial; });
}

void PlayerAudioOutput::Abort()
{
    {
        std::lock_guard lock(mutex_);
        aborted_ = true;
    }
    space_.notify_all();
}

void PlayerAudioOutput::SetPaused(bool paused)
{
    // A paused device stops calling Fill, so the clock must be held too or it would run on without
    // sound.
    clock_.SetPaused(paused);
    if (device_)
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void PlayerAudioOutput::SetVolume(int mixVolume)
{
    volume_ = std::clamp(mixVolume, 0, SDL_MIX_MAXVOLUME);
}

void PlayerAudioOutput::SetMute(bool mute)
{
    mute_ = mute;
}

void PlayerAudioOutput::Callback(void* self, Uint8* stream, int len)
{
    static_cast<PlayerAudioOutput*>(self)->Fill(stream, len);
}

void PlayerAudioOutput::Fill(Uint8* stream, int len)
{
    const int64_t now = PlayerClock::Now();
    const int volume = mute_ ? 0 : volume_.load();
    int written = 0;
    int64_t nextPts = -1;
    int nextSerial = -1;
    {
        std::lock_guard lock(mutex_);
        while (written < len && !chunks_.empty()) {
            Chunk& c = chunks_.front();
            if (c.serial != serial_) {
                queuedBytes_ -= c.data.size() - c.offset;
                chunks_.pop_front();
                continue;
            }
            const int n = int(std::min<size_t>(size_t(len - written), c.data.size() - c.offset));
            Uint8* out = stream + written;
            const Uint8* in = c.data.data() + c.offset;
            if (volume == SDL_MIX_MAXVOLUME) {
                std::memcpy(out, in, size_t(n));
            } else {
                // SDL_MixAudioFormat adds to what the buffer holds, so it must start as silence.
                std::memset(out, 0, size_t(n));
                if (volume > 0)
                    SDL_MixAudioFormat(out, in, AUDIO_S16SYS, Uint32(n), volume);
            }
            c.offset += size_t(n);
            written += n;
            queuedBytes_ -= size_t(n);
            // Time at the end of the bytes copied. At 192000 bytes a second, 8192 bytes from a
            // chunk at 1000000 give 1042666; with an 8192-byte device buffer the clock is then set
            // to 957333.
            nextPts = c.ptsUs + int64_t(c.offset) * 1000000 / bytesPerSecond_;
            nextSerial = c.serial;
            if (c.offset == c.data.size())
                chunks_.pop_front();
        }
    }
    space_.notify_all();
    if (written < len)
        std::memset(stream + written, 0, size_t(len - written));
    // What is heard now is the start of what was written, one device buffer
    // behind.
    if (nextPts >= 0)
        clock_.SetAt(nextPts - int64_t(written + bufferBytes_) * 1000000 / bytesPerSecond_, nextSerial, now);
}
