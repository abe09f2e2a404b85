/*
 * Lets the user choose the start and end of a clip from one queue entry on a track 399 steps wide,
 * with a player showing the file. Activate comes first: it opens the file and takes the span from
 * the entry, or the whole file. Drags, typed times and the player's current position then pass
 * through SetStart and SetEnd, which write to the queue entry at once; Cancel puts back the span
 * saved by Activate. Player signals update the same view_ state as the user's actions, and
 * viewChanged announces it.
 */
#include "converter/clip_presenter.h"

#include "services/rounding.h"
#include "services/time_text.h"

#include <algorithm>

TClipPresenter::TClipPresenter(QuorvaneDocument& doc, TPreviewPlayer& player, QObject* parent)
    : QObject(parent), doc_(doc), player_(player)
{
}

TTree& TClipPresenter::Entry()
{
    return doc_.Queue.Row(entry_);
}

// The step is rounded before it is multiplied. For a duration of 10000000 a step is 25063, so 399
// steps give 10000137, not exactly the duration.
int64_t TClipPresenter::TimeAt(int position) const
{
    return int64_t(position - TrackLeft) * RoundHalfEven(duration_ / 399.0);
}

int TClipPresenter::PositionOf(int64_t time) const
{
    // A file of unknown length has all its times at the track's start.
    if (duration_ <= 0)
        return TrackLeft;
    // Divides by the unrounded step: time 2500000 of 10000000 is 99.75 steps, so 100. The clamp
    // keeps the value within int when a stored time is far beyond a short file; it does not hold
    // the result inside the track.
    return int(std::clamp<int64_t>(RoundHalfEven(time / (duration_ / 399.0)), -100000, 100000)) + TrackLeft;
}

bool TClipPresenter::Activate(const QModelIndex& entry)
{
    entry_ = entry;
    file_ = doc_.Queue.Row(entry).SourcePath;
    view_ = TClipView{};
    duration_ = 0;
    playSelection_ = seeking_ = wasPlaying_ = false;
    // Connected before OpenPaused so that a FileOpened sent while opening sets duration_, which
    // the marker arithmetic below depends on. If opening fails the connections are dropped again,
    // as Close does nothing while active_ is false.
    connections_ << connect(&player_, &TPreviewPlayer::FileOpened, this, &TClipPresenter::OnFileOpened)
                 << connect(&player_, &TPreviewPlayer::PositionChanged, this, &TClipPresenter::OnPosition)
                 << connect(&player_, &TPreviewPlayer::StateChanged, this, &TClipPresenter::OnState);
    player_.Close();
    if (player_.OpenPaused(file_).IsError()) {
        for (const QMetaObject::Connection& c : connections_)
            disconnect(c);
        connections_.clear();
        return false;
    }
    active_ = true;
    TTree& e = Entry();
    // Must be saved before SetStart and SetEnd below, which overwrite the entry's values.
    savedStart_ = e.ClipStart;
    savedEnd_ = e.ClipEnd;
    if (e.ClipOn) {
        SetStart(e.ClipStart);
        SetEnd(e.ClipEnd);
        view_.StartMarker = PositionOf(start_);
        view_.EndMarker = PositionOf(end_);
        // Keeps the markers from covering each other: 100 and 102 become 100 and 106. Just the
        // marker moves; end_ keeps its exact time.
        if (view_.EndMarker < view_.StartMarker + 6)
            view_.EndMarker = view_.StartMarker + 6;
    } else {
        WholeFile();
    }
    // A span reopened from the entry can be played at once.
    UpdatePlaySelection();
    // Both stay off until OnPosition reports a time that can serve as a start or an end.
    view_.SetStartEnabled = view_.SetEndEnabled = false;
    Refresh();
    return true;
}

void TClipPresenter::WholeFile()
{
    view_.StartMarker = TrackLeft;
    view_.EndMarker = TrackRight;
    SetStart(0);
    // Uses the same rounded step as TimeAt, so the end equals what a marker 399 steps from
    // TrackLeft would give.
    SetEnd(399 * RoundHalfEven(duration_ / 399.0));
}

// Restores the entry alone; start_, end_ and the view keep their edited values. It still works
// after Close, which leaves entry_ set, and does nothing if no entry was activated.
void TClipPresenter::Cancel()
{
    if (!entry_.isValid())
        return;
    TTree& e = Entry();
    e.ClipStart = savedStart_;
    e.ClipEnd = savedEnd_;
}

void TClipPresenter::Close()
{
    if (!active_)
        return;
    active_ = false;
    // The player is closed while still connected, so state changes it signals during closing reach
    // the view.
    player_.Close();
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
}

// Keeps start_, the text field and the queue entry in step. The marker and viewChanged are left to
// the caller.
void TClipPresenter::SetStart(int64_t s)
{
    start_ = s;
    view_.Edit1 = TimeTextMs(s);
    Entry().ClipStart = s;
}

void TClipPresenter::SetEnd(int64_t e)
{
    end_ = e;
    view_.Edit2 = TimeTextMs(e);
    Entry().ClipEnd = e;
}

void TClipPresenter::UpdatePlaySelection()
{
    // Playing the selection makes sense once it is less than the whole file.
    view_.PlaySelectionEnabled = !(view_.StartMarker <= TrackLeft && view_.EndMarker >= TrackRight);
}

void TClipPresenter::Refresh()
{
    // Markers at 100 and 200 give a bar from 106 with width 95. The smallest gap Activate allows,
    // 6, still leaves a width of 1.
    view_.BarLeft = view_.StartMarker + 6;
    view_.BarWidth = view_.EndMarker - view_.StartMarker - 5;
    view_.Label3 = TimeTextMs(end_ - start_);
    emit viewChanged();
}

void TClipPresenter::OnFileOpened(qint64 duration)
{
    view_.Label7 = TimeTextMs(duration);
    duration_ = duration;
    view_.Volume = player_.Volume();
    view_.VolumeEnabled = true;
    view_.ProgressWidth = 0;
    view_.Seek = 0;
    view_.SeekEnabled = true;
    view_.PlayEnabled = true;
    view_.PlaySelectionEnabled = view_.PauseEnabled = view_.StopEnabled = view_.SetEndEnabled = false;
    emit viewChanged();
}

void TClipPresenter::OnPosition(qint64 time)
{
    if (duration_ <= 0)
        return;
    view_.Label8 = TimeTextMs(std::max<int64_t>(time, 0));
    // While the user drags the slider, playback reports must not pull it back. The progress bar is
    // 92.5 % of the slider value: 200 gives 185.
    if (!seeking_) {
        view_.Seek = int(std::clamp<int64_t>(time * SeekMaximum / duration_, 0, SeekMaximum));
        view_.ProgressWidth = RoundHalfEvenInt(view_.Seek - view_.Seek * 0.075);
    }
    if (playSelection_ && time >= end_)
        player_.Pause();
    // An end has to lie after the start and a start before the end, so the two buttons follow the
    // playing position. At time 0 both are off.
    view_.SetEndEnabled = time > 0 && time > start_;
    view_.SetStartEnabled = time > 0 && time < end_;
    emit viewChanged();
}

void TClipPresenter::OnState(PlayerState state)
{
    switch (state) {
    case PlayerState::Play:
    case PlayerState::Resume:
        ShowPlaying();
        return;
    case PlayerState::Pause:
    case PlayerState::Step:
        view_.PlayEnabled = view_.PlaySelectionEnabled = view_.StopEnabled = true;
        view_.PauseEnabled = false;
        break;
    case PlayerState::Stop:
        view_.DisplayVisible = false;
        view_.PlayEnabled = true;
        view_.PauseEnabled = view_.StopEnabled = false;
        view_.Label8 = QStringLiteral("00:00:00.000");
        view_.SeekEnabled = false;
        view_.Seek = 0;
        view_.ProgressWidth = 1;
        break;
    case PlayerState::Ended:
        // At the end the file is rewound and paused, not closed, so Play can resume it from the
        // start.
        player_.Seek(0);
        player_.Pause();
        return;
    }
    emit viewChanged();
}

void TClipPresenter::ShowPlaying()
{
    view_.SeekEnabled = true;
    view_.DisplayVisible = true;
    view_.PlayEnabled = false;
    view_.PauseEnabled = view_.StopEnabled = true;
    emit viewChanged();
}

void TClipPresenter::DragStart(int position)
{
    // Keeps the start at least 7 steps left of the end: with the end at 100 it stops at 93. The
    // inner max is needed when the end is closer than 7 to TrackLeft, since std::clamp requires
    // its lower bound not to exceed the upper.
    view_.StartMarker = std::clamp(position, TrackLeft, std::max(TrackLeft, view_.EndMarker - 7));
    SetStart(TimeAt(view_.StartMarker));
    UpdatePlaySelection();
    Refresh();
}

void TClipPresenter::DragEnd(int position)
{
    // Mirror of DragStart; the inner min keeps the bounds in order when the start marker is near
    // TrackRight.
    view_.EndMarker = std::clamp(position, std::min(TrackRight, view_.StartMarker + 7), TrackRight);
    SetEnd(TimeAt(view_.EndMarker));
    UpdatePlaySelection();
    Refresh();
}

void TClipPresenter::TypeStart(const QString& text)
{
    const std::optional<int64_t> value = ParseClipTime(text);
    // Unreadable text, or a start at or after the end, is refused and the field shows the old time
    // again. An accepted time is kept exactly, not snapped to a track step; just the marker is
    // rounded.
    if (!value || *value >= end_) {
        view_.Edit1 = TimeTextMs(start_);
        emit viewChanged();
        return;
    }
    SetStart(*value);
    view_.StartMarker = PositionOf(start_);
    UpdatePlaySelection();
    Refresh();
}

void TClipPresenter::TypeEnd(const QString& text)
{
    const std::optional<int64_t> value = ParseClipTime(text);
    if (!value || *value <= start_) {
        view_.Edit2 = TimeTextMs(end_);
        emit viewChanged();
        return;
    }
    SetEnd(*value);
    view_.EndMarker = PositionOf(end_);
    UpdatePlaySelection();
    Refresh();
}

void TClipPresenter::SetStartHere()
{
    if (!player_.HasPosition())
        return;
    const int64_t t = player_.Position();
    if (t >= end_)
        return;
    SetStart(t);
    view_.StartMarker = PositionOf(start_);
    UpdatePlaySelection();
    // The position now equals the start, so it cannot be the end as well. OnPosition turns the
    // button on again once playback has moved past start_.
    view_.SetEndEnabled = false;
    Refresh();
}

void TClipPresenter::SetEndHere()
{
    if (!player_.HasPosition())
        return;
    const int64_t t = player_.Position();
    if (t <= start_)
        return;
    SetEnd(t);
    view_.EndMarker = PositionOf(end_);
    UpdatePlaySelection();
    view_.SetStartEnabled = false;
    Refresh();
}

void TClipPresenter::Reset()
{
    WholeFile();
    view_.PlaySelectionEnabled = false;
    Refresh();
}

bool TClipPresenter::OpenIfClosed(bool paused)
{
    // A video or an audio stream alone is enough to count as open, so files with just sound are
    // not opened twice.
    if (player_.VideoStream() >= 0 || player_.AudioStream() >= 0)
        return true;
    const MediaError error = paused ? player_.OpenPaused(file_) : player_.Open(file_);
    return !error.IsError();
}

void TClipPresenter::Play()
{
    // Cleared so that ordinary playback runs on past end_ and is not paused there by OnPosition.
    playSelection_ = false;
    if (player_.VideoStream() >= 0 || player_.AudioStream() >= 0)
        player_.Resume();
    else if (!OpenIfClosed(false))
        return;
    ShowPlaying();
}

void TClipPresenter::Pause()
{
    player_.Pause();
}

void TClipPresenter::Stop()
{
    player_.Close();
    view_.SetStartEnabled = view_.SetEndEnabled = false;
    emit viewChanged();
}

void TClipPresenter::PlaySelectionPressed()
{
    // Opened paused, so the span starts playing at S, not at 0.
    if (!OpenIfClosed(true))
        return;
    player_.Seek(start_);
    Play();
    // Must follow Play, which clears the flag; set earlier, the span would not stop at its end.
    playSelection_ = true;
}

void TClipPresenter::SeekMoved(int value, bool byUser)
{
    value = std::clamp(value, 0, SeekMaximum);
    view_.Seek = value;
    view_.ProgressWidth = RoundHalfEvenInt(value - value * 0.075);
    if (byUser && player_.IsOpen()) {
        // The first move of a drag pauses the player and remembers that it was running. Later
        // moves find it paused and leave wasPlaying_ as it is, so SeekReleased knows whether to
        // resume.
        if (!player_.IsPaused()) {
            player_.Pause();
            wasPlaying_ = true;
        }
        seeking_ = true;
        // Multiplies before dividing, because an integer division first would lose precision.
        player_.Seek(duration_ * value / SeekMaximum);
    }
    emit viewChanged();
}

void TClipPresenter::SeekReleased(int value)
{
    // A release without a user drag before it changes nothing. Otherwise the final value is
    // sought, and seeking_ is cleared last so the slider follows playback again.
    if (!seeking_)
        return;
    value = std::clamp(value, 0, SeekMaximum);
    player_.Seek(duration_ * value / SeekMaximum);
    if (wasPlaying_) {
        wasPlaying_ = false;
        player_.Resume();
        view_.PlayEnabled = false;
        view_.PauseEnabled = view_.StopEnabled = true;
        view_.PlaySelectionEnabled = false;
    }
    seeking_ = false;
    emit viewChanged();
}

void TClipPresenter::SetVolume(int volume)
{
    view_.Volume = std::clamp(volume, 0, 128);
    player_.SetVolume(view_.Volume);
    emit viewChanged();
}

void TClipPresenter::SetMuted(bool muted)
{
    view_.Muted = muted;
    player_.SetMute(muted);
    emit viewChanged();
}
