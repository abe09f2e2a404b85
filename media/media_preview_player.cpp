/*
 * Forwards the preview player calls to one MediaPlayer and passes that player's three signals on
 * as its own; the display is read only when a file is opened.
 */
#include "media/media_preview_player.h"

#include "media/video_widget.h"

MediaPreviewPlayer::MediaPreviewPlayer(VideoWidget* display, int volumeMaximum, QObject* parent)
    : TPreviewPlayer(parent), player_(volumeMaximum), display_(display)
{
    connect(&player_, &MediaPlayer::FileOpened, this, &TPreviewPlayer::FileOpened);
    connect(&player_, &MediaPlayer::PositionChanged, this, &TPreviewPlayer::PositionChanged);
    connect(&player_, &MediaPlayer::StateChanged, this, &TPreviewPlayer::StateChanged);
}

MediaPreviewPlayer::~MediaPreviewPlayer()
{
    // Goes first because closing an open file raises the stop state at once, which would otherwise
    // reach receivers during destruction.
    Detach();
    player_.Close();
}

MediaError MediaPreviewPlayer::Open(const QString& path)
{
    return player_.Open(path, display_.data());
}

MediaError MediaPreviewPlayer::OpenPaused(const QString& path)
{
    return player_.Open(path, display_.data(), true);
}

void MediaPreviewPlayer::Close()
{
    player_.Close();
    if (display_)
        display_->Clear();
}

void MediaPreviewPlayer::Detach()
{
    disconnect(&player_, nullptr, this, nullptr);
}
