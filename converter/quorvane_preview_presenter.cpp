/*
 * Keeps view_, the state of the preview's controls, in step with a player that reports back by
 * signals. SelectEntry() only notes the file and its length; Play() opens it. OnFileOpened,
 * OnPosition and OnState then turn player events into view changes, and Changed() tells listeners
 * to read View() again. A slider drag runs from SliderMoved() to SliderReleased() with seeking_
 * set in between, and from Lend() to Return() the three handlers ignore the player.
 */
#include "converter/quorvane_preview_presenter.h"

#include "services/rounding.h"
#include "services/time_text.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kZero = QStringLiteral("00:00:00.000");

}  // namespace

const QList<TSnapshotFormat>& SnapshotFormats()
{
    // Snapshot() looks a format up by its position here, so a new one goes at the end to keep
    // existing numbers valid.
    static const QList<TSnapshotFormat> formats{
        {QStringLiteral("JPEG (High Quality)"), QStringLiteral(".JPG"), ImageFileFormat::Jpeg},
        {QStringLiteral("Windows Bitmap BMP"), QStringLiteral(".BMP"), ImageFileFormat::Bmp},
        {QStringLiteral("Tagged Graphics TGA"), QStringLiteral(".TGA"), ImageFileFormat::Tga},
        {QStringLiteral("Tagged Image File Format TIFF"), QStringLiteral(".TIFF"), ImageFileFormat::Tiff},
        {QStringLiteral("Graphics Interchange Format GIF "), QStringLiteral(".GIF"), ImageFileFormat::Gif},
        {QStringLiteral("Portable Network Graphic PNG"), QStringLiteral(".PNG"), ImageFileFormat::Png},
    };
    return formats;
}

TQuorvanePreviewPresenter::TQuorvanePreviewPresenter(QuorvaneDocument& doc, TPreviewPlayer& player,
                                                     TSnapshotSettings& snapshots, QObject* parent)
    : QObject(parent), doc_(doc), player_(player), snapshots_(snapshots)
{
    connect(&player_, &TPreviewPlayer::FileOpened, this, &TQuorvanePreviewPresenter::OnFileOpened);
    connect(&player_, &TPreviewPlayer::PositionChanged, this, &TQuorvanePreviewPresenter::OnPosition);
    connect(&player_, &TPreviewPlayer::StateChanged, this, &TQuorvanePreviewPresenter::OnState);
    // Hands the player the view's default volume, so the two agree before a file is open.
    player_.SetVolume(view_.Volume);
}

void TQuorvanePreviewPresenter::SelectEntry(const QModelIndex& entry)
{
    if (!entry.isValid()) {
        player_.Close();
        doc_.PreviewFile.clear();
        Disable();
        return;
    }
    QueueModel& q = doc_.Queue;
    const TTree& e = q.Row(q.FileRow(entry));
    const QString path = e.SourcePath;
    const int64_t duration = e.Duration;
    // Selecting another row of the file already shown changes nothing, so playback goes on.
    if (path == doc_.PreviewFile)
        return;
    player_.Close();
    doc_.PreviewFile = path;
    previewLength_ = duration;
    // Must come before the lines below: it clears PlayEnabled, which is then set again.
    Disable();
    view_.TotalText = TimeTextMs(duration);
    view_.PlayEnabled = true;
    Changed();
}

void TQuorvanePreviewPresenter::RowsRemoved()
{
    player_.Close();
    view_.CurrentText = kZero;
    view_.TotalText = kZero;
    Changed();
}

void TQuorvanePreviewPresenter::Disable()
{
    view_.DisplayVisible = false;
    view_.PlayEnabled = view_.PauseEnabled = view_.StopEnabled = view_.SnapshotEnabled = false;
    view_.SliderEnabled = view_.VolumeEnabled = false;
    view_.Slider = 0;
    view_.ProgressWidth = 1;
    view_.CurrentText = kZero;
    Changed();
}

void TQuorvanePreviewPresenter::Play()
{
    if (doc_.PreviewFile.isEmpty())
        return;
    // A file already open is resumed where it stands. When opening fails only the error text goes
    // out and the controls are not switched to playing.
    if (player_.FileName() != doc_.PreviewFile || !player_.IsOpen()) {
        player_.Close();
        if (const MediaError error = player_.Open(doc_.PreviewFile); error.IsError()) {
            emit tips(error.message);
            return;
        }
    } else {
        player_.Resume();
    }
    ShowPlaying();
}

void TQuorvanePreviewPresenter::ShowPlaying()
{
    view_.SliderEnabled = true;
    view_.DisplayVisible = true;
    view_.PlayEnabled = false;
    view_.PauseEnabled = view_.StopEnabled = view_.SnapshotEnabled = true;
    Changed();
}

void TQuorvanePreviewPresenter::Pause()
{
    player_.Pause();
}

void TQuorvanePreviewPresenter::Stop()
{
    player_.Close();
}

void TQuorvanePreviewPresenter::OnFileOpened(qint64 duration)
{
    if (lent_)
        return;
    view_.TotalText = TimeTextMs(duration);
    // The length found on opening replaces the queue's value, which is 0 when unknown; positions
    // and seeks are scaled by it.
    previewLength_ = duration;
    view_.Volume = player_.Volume();
    view_.VolumeEnabled = true;
    view_.ProgressWidth = 0;
    view_.Slider = 0;
    view_.SliderEnabled = true;
    view_.PlayEnabled = true;
    view_.PauseEnabled = view_.StopEnabled = view_.SnapshotEnabled = false;
    Changed();
}

void TQuorvanePreviewPresenter::OnPosition(qint64 time)
{
    if (lent_ || previewLength_ <= 0)
        return;
    // During a drag only the time label follows the player, so the slider stays where the user
    // holds it. Multiplying before dividing keeps the integer result from dropping to 0: 15 s of
    // 60 s gives 270 * 15 / 60 = 67, and the strip is 67 - 7.37 = 59.63, rounded to 60.
    if (!seeking_) {
        const int64_t value = SliderMaximum * std::max<int64_t>(time, 0) / previewLength_;
        view_.Slider = int(std::clamp<int64_t>(value, 0, SliderMaximum));
        view_.ProgressWidth = RoundHalfEvenInt(view_.Slider - view_.Slider * 0.11);
    }
    view_.CurrentText = TimeTextMs(std::max<int64_t>(time, 0));
    Changed();
}

void TQuorvanePreviewPresenter::OnState(PlayerState state)
{
    if (lent_)
        return;
    switch (state) {
    case PlayerState::Play:
    case PlayerState::Resume:
        ShowPlaying();
        break;
    case PlayerState::Pause:
    case PlayerState::Step:
        view_.PlayEnabled = true;
        view_.PauseEnabled = false;
        view_.StopEnabled = view_.SnapshotEnabled = true;
        Changed();
        break;
    case PlayerState::Stop:
        view_.DisplayVisible = false;
        // PreviewFile outlives the stop, so play can open the file again.
        view_.PlayEnabled = !doc_.PreviewFile.isEmpty();
        view_.PauseEnabled = view_.StopEnabled = view_.SnapshotEnabled = false;
        view_.CurrentText = kZero;
        view_.SliderEnabled = false;
        view_.Slider = 0;
        view_.ProgressWidth = 1;
        Changed();
        break;
    case PlayerState::Ended:
        // The end rewinds and pauses without closing the file, so it can be resumed from the
        // start.
        player_.Seek(0);
        player_.Pause();
        break;
    }
}

void TQuorvanePreviewPresenter::SliderMoved(int value, bool byUser)
{
    value = std::clamp(value, 0, SliderMaximum);
    view_.Slider = value;
    view_.ProgressWidth = RoundHalfEvenInt(value - value * 0.11);
    if (byUser && player_.IsOpen()) {
        // Only a player found running sets the flag; later moves that find it paused leave the
        // flag alone. A file the user had paused therefore stays paused after the release.
        if (!player_.IsPaused()) {
            player_.Pause();
            resumeAfterSeek_ = true;
        }
        seeking_ = true;
        // Value 90 of 270 in a 60 s file seeks to 20 s.
        player_.Seek(previewLength_ * value / SliderMaximum);
    }
    Changed();
}

void TQuorvanePreviewPresenter::SliderReleased(int value)
{
    if (!seeking_)
        return;
    value = std::clamp(value, 0, SliderMaximum);
    // The player takes the seek before the resume, so playing on needs no
    // wait for the new picture.
    player_.Seek(previewLength_ * value / SliderMaximum);
    if (resumeAfterSeek_) {
        resumeAfterSeek_ = false;
        player_.Resume();
        ShowPlaying();
    }
    // Cleared last, so a position event during the calls above cannot move the slider.
    seeking_ = false;
    Changed();
}

void TQuorvanePreviewPresenter::SetVolume(int volume)
{
    view_.Volume = std::clamp(volume, 0, VolumeMaximum);
    player_.SetVolume(view_.Volume);
    Changed();
}

void TQuorvanePreviewPresenter::SetMuted(bool muted)
{
    view_.Muted = muted;
    player_.SetMute(muted);
    Changed();
}

void TQuorvanePreviewPresenter::Lend()
{
    lent_ = true;
}

void TQuorvanePreviewPresenter::Return()
{
    // Must be cleared first, as OnState() ignores everything while the player is lent.
    lent_ = false;
    // The dialog closed the player: the preview starts over from its file.
    OnState(PlayerState::Stop);
}

bool TQuorvanePreviewPresenter::Snapshot()
{
    const QImage picture = player_.CurrentPicture();
    if (picture.isNull() || picture.width() == 0)
        return false;
    // A format number outside the list falls back to the first entry, JPEG.
    const TSnapshotFormat& format = SnapshotFormats().value(snapshots_.SnapshotFormat(), SnapshotFormats().front());
    const QString folder = snapshots_.MakeSnapshotFolder();
    const QString name = QFileInfo(player_.FileName()).completeBaseName();
    // Folder and name are joined as they are, so the folder text has to end in a separator. With
    // counter 4 and JPEG, "clip.avi" gives "clip_5.JPG", or "clip_6.JPG" if that exists.
    int number = snapshots_.SnapshotCounter() + 1;
    // An existing picture of that number is never replaced.
    while (QFileInfo::exists(folder + name + QLatin1Char('_') + QString::number(number) + format.Extension))
        ++number;
    const QString path = folder + name + QLatin1Char('_') + QString::number(number) + format.Extension;
    ImageWriter writer;
    writer.SetJpegQuality(95);
    if (writer.Save(picture.convertToFormat(QImage::Format_RGB888), path, format.Format).IsError()) {
        emit warning(QStringLiteral("Can not found specified folder, picture has not been saved."));
        return false;
    }
    // Stored only after a successful save, so a failed one does not use up a number.
    snapshots_.SetSnapshotCounter(number);
    emit snapshotSaved(path);
    return true;
}
