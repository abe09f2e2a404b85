#include "media/media_player.h"

#include "media/player_session.h"
#include "media/video_widget.h"

#include <QMetaObject>
#include <SDL.h>
#include <algorithm>

MediaPlayer::MediaPlayer(int volumeMaximum, QObject* parent)
    : QObject(parent), volumeMax_(std::max(1, volumeMaximum)), volume_(volumeMax_)
{
    qRegisterMetaType<PlayerState>("PlayerState");
}

MediaPlayer::~MediaPlayer()
{
    session_.reset();
    ReapClosers(true);
}

MediaError MediaPlayer::Open(const QString& path, VideoWidget* widget, bool paused)
{
    Close(true);
    // A file closed without waiting may still hold the audio device.
    ReapClosers(true);
    ++generation_;
    const uint64_t gen = generation_;
    widget_ = widget;
    slot_ = widget ? widget->Slot() : std::make_shared<PlayerFrameSlot>();
    slot_->Clear();

    // Session threads only post; the generation check drops their events once
    // the file was closed, even those already on their way.
    PlayerEvents events;
    // A time shown before the latest seek was asked for is dropped too, so a
    // slider that follows the position never jumps back after a seek.
    events.position = [this, gen](int64_t t, int request) {
        QMetaObject::invokeMethod(
            this,
            [this, gen, t, request] {
                if (gen == generation_ && request >= seekRequest_)
                    emit PositionChanged(t);
            },
            Qt::QueuedConnection);
    };
    events.repaint = [this, gen] {
        QMetaObject::invokeMethod(
            this,
            [this, gen] {
                if (gen != generation_ || !slot_)
                    return;
                slot_->RepaintTaken();
                if (widget_)
                    widget_->update();
            },
            Qt::QueuedConnection);
    };
    events.stepped = [this, gen] {
        QMetaObject::invokeMethod(
            this,
            [this, gen] {
                // A resume since the seek makes the step stale.
                if (gen == generation_ && paused_)
                    emit StateChanged(PlayerState::Step);
            },
            Qt::QueuedConnection);
    };
    events.ended = [this, gen] {
        QMetaObject::invokeMethod(
            this,
            [this, gen] {
                // A seek since the end makes it stale.
                if (gen == generation_ && session_ && session_->AtEnd())
                    emit StateChanged(PlayerState::Ended);
            },
            Qt::QueuedConnection);
    };

    auto session = std::make_unique<PlayerSession>(std::move(events), slot_, hook_);
    if (MediaError error = session->Open(path); error.IsError())
        return error;
    session_ = std::move(session);
    seekRequest_ = 0;
    fileName_ = path;
    paused_ = paused;
    durationUs_ = session_->Duration();
    session_->Start(paused, MixVolume(), mute_);
    // Raised before Open returns: callers set their controls from the
    // duration and then to the playing state right after opening; a queued
    // event would arrive later and undo that.
    emit FileOpened(durationUs_);
    if (!paused && gen == generation_) // unless a receiver closed it
        emit StateChanged(PlayerState::Play);
    return {};
}

void MediaPlayer::Close(bool wait)
{
    ReapClosers(false);
    if (!session_)
        return;
    ++generation_;
    session_->Abort();
    if (wait) {
        session_.reset();
    } else {
        // The threads end behind; the closer owns the session until then.
        PlayerSession* raw = session_.release();
        closers_.emplace_back([raw] { delete raw; });
    }
    if (slot_)
        slot_->Clear();
    if (widget_)
        widget_->update();
    fileName_.clear();
    paused_ = false;
    durationUs_ = 0;
    // Raised before Close returns, like FileOpened, so "close, then open"
    // tells stop before the new file's events; queued events of the closed
    // file are dropped.
    emit StateChanged(PlayerState::Stop);
}

void MediaPlayer::ReapClosers(bool all)
{
    // Closers are joined at the next close or at the end; each finishes
    // shortly after its session was aborted.
    if (!all && closers_.size() < 4)
        return;
    for (std::thread& t : closers_)
        t.join();
    closers_.clear();
}

void MediaPlayer::Pause()
{
    if (!session_ || paused_)
        return;
    paused_ = true;
    session_->SetPaused(true);
    Post(PlayerState::Pause);
}

void MediaPlayer::Resume()
{
    if (!session_ || !paused_)
        return;
    paused_ = false;
    // Resuming at the end plays the file again from the start, so a play
    // button never does nothing.
    const bool again = session_->AtEnd();
    session_->SetPaused(false);
    if (again)
        seekRequest_ = session_->Seek(0);
    Post(PlayerState::Resume);
}

void MediaPlayer::Seek(int64_t us)
{
    if (session_)
        seekRequest_ = session_->Seek(us);
}

int MediaPlayer::VideoStream() const
{
    return session_ ? session_->VideoStream() : -1;
}

int MediaPlayer::AudioStream() const
{
    return session_ ? session_->AudioStream() : -1;
}

int64_t MediaPlayer::Duration() const
{
    return durationUs_;
}

bool MediaPlayer::HasPosition() const
{
    return session_ && session_->HasPosition();
}

int64_t MediaPlayer::Position() const
{
    return session_ ? session_->Position() : 0;
}

QImage MediaPlayer::CurrentPicture() const
{
    if (!session_ || !slot_)
        return {};
    // A copy, so the caller may keep or change it while playback goes on.
    QImage picture = slot_->Picture();
    picture.detach();
    return picture;
}

void MediaPlayer::SetHookBitsPerPixel(int bits)
{
    hook_->bitsPerPixel = bits == 24 ? 24 : 32;
}

int MediaPlayer::HookBitsPerPixel() const
{
    return hook_->bitsPerPixel;
}

void MediaPlayer::SetVideoHook(PlayerVideoHook hook)
{
    std::lock_guard lock(hook_->lock);
    hook_->hook = std::move(hook);
}

int MediaPlayer::MixVolume() const
{
    return (volume_ * SDL_MIX_MAXVOLUME + volumeMax_ / 2) / volumeMax_;
}

void MediaPlayer::SetVolume(int volume)
{
    volume_ = std::clamp(volume, 0, volumeMax_);
    if (session_)
        session_->SetVolume(MixVolume());
}

void MediaPlayer::SetMute(bool mute)
{
    mute_ = mute;
    if (session_)
        session_->SetMute(mute);
}

PlayerStats MediaPlayer::Statistics() const
{
    return session_ ? session_->Stats() : PlayerStats{};
}

void MediaPlayer::Post(PlayerState state)
{
    // Posted in call order, so these arrive in the order the calls were made;
    // dropped once the file is closed, which has told stop already.
    const uint64_t gen = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, gen, state] {
            if (gen == generation_)
                emit StateChanged(state);
        },
        Qt::QueuedConnection);
}
