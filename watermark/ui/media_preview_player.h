#pragma once
// TMediaPreviewPlayer: the preview's player on the media engine. It plays
// into the main window's Display and installs the compositor as the
// player's per-frame hook: the layers and effect values of the document's
// latest published snapshot, drawn from the hook's own clones, then the
// effect pass unless another pass (a run) holds the busy mark.
//
// Owns the MediaPlayer (through MediaPreviewPlayer) and the hook's
// compositor (shared with the hook); not the widget. Thread: interface
// thread; the hook runs on the player's video thread and reads only the
// snapshot box.
#include "effects/effect_context.h"
#include "media/media_preview_player.h"
#include "watermark/layers/snapshot_compositor.h"

#include <memory>

class TMediaPreviewPlayer : public MediaPreviewPlayer {
    Q_OBJECT
public:
    TMediaPreviewPlayer(VideoWidget* display, std::shared_ptr<const TLayerStackSnapshotBox> snapshots,
                        TEffectContext& effects, QObject* parent = nullptr);
};
