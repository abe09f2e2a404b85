/*
 * Translates clicks and knob positions into player calls, and the player's signals into view_,
 * which the form reads after viewChanged. Pause and Stop only ask the player; the buttons change
 * when its StateChanged signal comes back through OnState. The position knob is moved both by
 * playback and by the user's drag, and dragging_ keeps the first out while the second lasts. The
 * snapshot folder is looked up in Setup.ini at each use, whereas the snapshot format is held in
 * snapJpeg_.
 */
#include "watermark/job/preview_presenter.h"

#include "media/image_writer.h"
#include "services/ini_file.h"
#include "services/path_text.h"
#include "services/program_dir.h"
#include "services/rounding.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

IniFile Setup()
{
    return IniFile(ProgramDir() + QStringLiteral("Setup.ini"));
}

} // namespace

TPreviewPresenter::TPreviewPresenter(TessalineDocument& doc, TPreviewPlayer& player, QObject* parent)
    : QObject(parent), doc_(doc), player_(player)
{
    connect(&player_, &TPreviewPlayer::StateChanged, this, &TPreviewPresenter::OnState);
    connect(&player_, &TPreviewPlayer::PositionChanged, this, &TPreviewPresenter::OnPosition);
    connect(&player_, &TPreviewPlayer::FileOpened, this, [this](qint64 d) { doc_.VideoDuration = d; });
    snapJpeg_ = Setup().ReadString(QStringLiteral("Setup"), QStringLiteral("Snap"), QStringLiteral("JPEG"))
                == QStringLiteral("JPEG");
}

void TPreviewPresenter::SetPlayEnabled(bool enabled)
{
    view_.PlayEnabled = enabled;
    // While a file is open the player's state alone decides which of the two buttons shows, so
    // they are left as OnState set them.
    if (!player_.IsOpen()) {
        view_.PlayVisible = true;
        view_.StopEnabled = false;
    }
    emit viewChanged();
}

void TPreviewPresenter::Play()
{
    const TList_item* source = doc_.Current();
    if (!source)
        return;
    // The same name is not enough: without a video or audio stream (both indexes negative) there
    // is nothing to resume, and the file is opened afresh.
    if (player_.FileName() == source->FileName && (player_.VideoStream() >= 0 || player_.AudioStream() >= 0)) {
        if (ended_) {
            // Played to the end: the player is not paused, so resuming would
            // do nothing; going back to the start plays it again.
            player_.Seek(0);
            // Called directly so that ended_ is cleared and the buttons change without counting on
            // a state signal from the seek.
            OnState(PlayerState::Resume);
        } else {
            player_.Resume();
        }
    } else {
        // What the hooks draw is the stack as it stands now.
        doc_.CommitLayers();
        player_.Close();
        if (const MediaError error = player_.Open(source->FileName); error.IsError()) {
            emit tips(error.message);
            return;
        }
    }
    // Sent after each resume or successful open, so the player follows the knob: left 792 gives 6
    // × 20 = 120, left 812 gives 240.
    player_.SetVolume(6 * (view_.VolumeKnob - VolumeStart));
    player_.SetHookBitsPerPixel(32);
}

void TPreviewPresenter::Pause()
{
    player_.Pause();
}

void TPreviewPresenter::Stop()
{
    player_.Close();
}

void TPreviewPresenter::OnState(PlayerState state)
{
    // Each other state clears the mark, so a later Play resumes instead of going back to the
    // start.
    ended_ = state == PlayerState::Ended;
    switch (state) {
    case PlayerState::Play:
    case PlayerState::Resume:
        view_.PlayVisible = false;
        view_.StopEnabled = true;
        view_.DisplayVisible = true;
        view_.SnapshotEnabled = true;
        break;
    case PlayerState::Pause:
    case PlayerState::Step:
    case PlayerState::Ended: // play starts it over
        // Stop and snapshot keep their state here, so both stay usable on a paused picture.
        view_.PlayVisible = true;
        break;
    case PlayerState::Stop:
        view_.DisplayVisible = false;
        view_.PlayEnabled = true;
        view_.PlayVisible = true;
        view_.StopEnabled = false;
        view_.SnapshotEnabled = false;
        ResetKnob();
        break;
    }
    emit viewChanged();
}

void TPreviewPresenter::ResetKnob()
{
    view_.PositionKnob = KnobStart;
    view_.PositionBar = 0;
}

void TPreviewPresenter::OnPosition(qint64 time)
{
    // Positions that arrive during a drag are dropped, or the knob would jump away from the
    // pointer.
    if (dragging_)
        return;
    // A duration the player could not tell (0) leaves the knob at the start
    // instead of dividing by it.
    if (doc_.VideoDuration <= 0) {
        ResetKnob();
    } else {
        // Multiplies before dividing to keep the fraction: 30 s into 60 s gives 185 + 445 = 630,
        // and the bar is 630 − 446 = 184. At the very end the sum is 815, which the clamp brings
        // back to 814.
        const int64_t left = 370 * std::max<int64_t>(time, 0) / doc_.VideoDuration + KnobStart;
        view_.PositionKnob = static_cast<int>(std::clamp<int64_t>(left, KnobStart, KnobEnd));
        view_.PositionBar = std::max(0, view_.PositionKnob - 446);
    }
    emit viewChanged();
}

void TPreviewPresenter::DragPosition(int knobLeft)
{
    dragging_ = true;
    ended_ = false; // a seek after the end plays from there
    view_.PositionKnob = std::clamp(knobLeft, KnobStart, KnobEnd);
    view_.PositionBar = std::max(0, view_.PositionKnob - 446);
    // One pixel is worth the duration / 370, rounded to whole microseconds. For 60 s that is
    // 162,162, so knob 630 seeks to 185 × 162,162 = 29,999,970. The right end is 369 pixels from
    // the start, so it lands one step short of the end.
    seekTarget_ = int64_t(view_.PositionKnob - KnobStart) * RoundHalfEven(doc_.VideoDuration / 370.0);
    // A drag calls this many times. resumePlay_ is set when playback had to be interrupted and is
    // not cleared by later calls, so ReleasePosition resumes only what the drag paused. With
    // nothing open IsPaused is true and no resume is noted.
    if (!player_.IsPaused()) {
        player_.Pause();
        resumePlay_ = true;
    }
    player_.Seek(seekTarget_);
    emit viewChanged();
}

void TPreviewPresenter::ReleasePosition()
{
    dragging_ = false;
    if (resumePlay_) {
        resumePlay_ = false;
        player_.Resume();
    }
    // With no stream open the knob has no position to show, so it goes back to the start.
    if (player_.VideoStream() < 0 && player_.AudioStream() < 0)
        ResetKnob();
    emit viewChanged();
}

void TPreviewPresenter::DragVolume(int knobLeft)
{
    view_.VolumeKnob = std::clamp(knobLeft, VolumeStart, VolumeEnd);
    view_.VolumeBar = view_.VolumeKnob - VolumeStart;
    player_.SetVolume(6 * (view_.VolumeKnob - VolumeStart));
    emit viewChanged();
}

void TPreviewPresenter::ReleaseVolume(bool listEmpty)
{
    if (listEmpty) {
        view_.VolumeKnob = VolumeEnd;
        view_.VolumeBar = 45;
        player_.SetVolume(6 * (view_.VolumeKnob - VolumeStart));
        emit viewChanged();
    }
}

void TPreviewPresenter::SetMuted(bool muted, bool haveSources)
{
    // Only turning mute on needs sources; turning it off passes with an empty list too, so the
    // sound can not get stuck off.
    if (muted && !haveSources)
        return;
    view_.Muted = muted;
    player_.SetMute(muted);
    emit viewChanged();
}

void TPreviewPresenter::SetSnapJpeg(bool jpeg)
{
    snapJpeg_ = jpeg;
    IniFile ini = Setup();
    if (!ini.WriteString(QStringLiteral("Setup"), QStringLiteral("Snap"), jpeg ? QStringLiteral("JPEG") : QStringLiteral("BMP")))
        emit tips(ini.lastError());
}

QString TPreviewPresenter::SnapFolder() const
{
    QString folder = Setup().ReadString(QStringLiteral("Setup"), QStringLiteral("SnapDIR"), QString());
    if (folder.isEmpty()) {
        folder = ProgramDir() + QStringLiteral("OutputPicture/");
        // The default folder is used only when it exists already; it is not created here.
        if (!QFileInfo(folder).isDir())
            folder = ProgramDir();
    }
    return IncludeTrailingSlash(folder);
}

void TPreviewPresenter::SetSnapFolder(const QString& folder)
{
    IniFile ini = Setup();
    if (!ini.WriteString(QStringLiteral("Setup"), QStringLiteral("SnapDIR"), folder))
        emit tips(ini.lastError());
}

QString TPreviewPresenter::SnapshotPath(const QString& folder, const QDateTime& when) const
{
    const TList_item* source = doc_.Current();
    if (!source)
        return {};
    // The file's own name: the list's DisplayName of a long path is cut
    // and ends in "..", which would lose the name and leave a stray dot.
    QString name = QFileInfo(source->FileName).fileName();
    // Only the last dot counts: "trip.day1.mp4" becomes "trip.day1", and a name without a dot
    // stays whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    const QString base = IncludeTrailingSlash(folder) + name + QLatin1Char('(')
                         + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + QLatin1Char(')');
    const QString suffix = SnapJpeg() ? QStringLiteral(".JPG") : QStringLiteral(".BMP");
    // The time in the name has whole seconds, so a second snapshot within the same second finds
    // the name taken and gets a numbered form.
    if (!QFileInfo::exists(base + suffix))
        return base + suffix;
    return UniqueOutputName(base, suffix);
}

bool TPreviewPresenter::Snapshot(const QDateTime& when)
{
    const QImage picture = player_.CurrentPicture();
    if (picture.isNull() || !doc_.Current())
        return false;
    const QString path = SnapshotPath(SnapFolder(), when);
    ImageWriter writer;
    writer.SetJpegQuality(100);
    // The format is taken from the finished name, so the content written matches the extension.
    const bool jpeg = path.endsWith(QStringLiteral(".JPG"));
    if (writer.Save(picture.convertToFormat(QImage::Format_RGB888), path,
                    jpeg ? ImageFileFormat::Jpeg : ImageFileFormat::Bmp)
            .IsError()) {
        emit tips(QStringLiteral("Error, picture has not been saved."));
        return false;
    }
    emit snapshotSaved(path);
    return true;
}
