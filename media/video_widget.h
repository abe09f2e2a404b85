#pragma once
// VideoWidget: the area a MediaPlayer plays into. It paints the player's
// current picture fitted to the widget (aspect kept) with black around it,
// and plain black when nothing is shown.
//
// Owned by its parent window; interface thread only. The picture slot it
// paints from is shared with the player's video thread.
#include "media/player_frame_slot.h"

#include <QWidget>
#include <memory>

class VideoWidget : public QWidget {
    Q_OBJECT
public:
    explicit VideoWidget(QWidget* parent = nullptr);

    // The slot the player writes shown pictures into.
    std::shared_ptr<PlayerFrameSlot> Slot() const { return slot_; }
    // The picture on screen (null when none).
    QImage Picture() const { return slot_->Picture(); }
    // Forgets the picture and repaints black.
    void Clear();
    // Where a picture of that size is drawn inside the widget.
    static QRect FitRect(const QSize& picture, const QSize& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<PlayerFrameSlot> slot_ = std::make_shared<PlayerFrameSlot>();
};
