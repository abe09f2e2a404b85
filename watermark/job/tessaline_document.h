#pragma once
// TessalineDocument: the state of tessaline that every window works on: the
// layer stack and the layer selected in an editor, the source list and the
// current source, the effect values, the reference frame of the editors,
// the duration of the file last opened in the preview, and Closing.
//
// Ownership: the main window owns the one document and passes it by
// reference to its panels, the editors and the run. The document owns the
// layers (LayerList) and the source records (SourceList).
//
// Threads: every member is read and written on the interface thread only.
// Frame hooks on other threads (the preview player, the render) never read
// the members: when an edit of the layers or the effect values is finished,
// the interface thread calls CommitLayers(), which publishes an immutable
// copy (layer_stack_snapshot.h) in a box the hooks hold by shared_ptr; each
// hook draws from its own clones of the latest snapshot
// (TSnapshotCompositor). Editors may change LayerList in place while the
// preview is stopped; what they change reaches the hooks at the next commit.
#include "effects/effect_values.h"
#include "watermark/job/list_item.h"
#include "watermark/job/pending_picture.h"
#include "watermark/job/timeline_state.h"
#include "watermark/layers/layer_list.h"
#include "watermark/layers/layer_stack_snapshot.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TessalineDocument {
public:
    TessalineDocument();
    ~TessalineDocument();
    TessalineDocument(const TessalineDocument&) = delete;
    TessalineDocument& operator=(const TessalineDocument&) = delete;

    TLayerList LayerList;          // index 0 is the top layer
    int CurrentLayer = -1;         // layer selected in an editor, −1 none
    QImage FrameBitmap;            // the reference frame the editors draw on

    std::vector<TList_item> SourceList; // in the order added
    int CurrentSource = -1;        // selected row, −1 none

    TEffect_values EffectValues;   // all 0 at start
    int64_t VideoDuration = 0;     // µs, of the file last opened in the preview

    TTimelineState Timeline;       // the editors' timeline: scale, cursor, key buttons
    TPendingPicture Pending;       // the picture new picture layers are made from

    bool ShapeHintShown = false;   // the shape editor's drawing instructions were shown this run

    bool Closing = false;          // the main window is closing: paint and edit nothing

    QString LastOutputFile;        // the last file a run wrote (empty: none yet)

    // Publishes a snapshot of LayerList and EffectValues for the hooks.
    void CommitLayers();
    // The box the hooks read the latest snapshot from.
    std::shared_ptr<const TLayerStackSnapshotBox> Snapshots() const { return snapshots_; }

    // The current source, or null when none is selected.
    const TList_item* Current() const;

    // Frees every layer and source (shut-down) and publishes the empty stack.
    void ReleaseAll();

private:
    std::shared_ptr<TLayerStackSnapshotBox> snapshots_;
    uint64_t serial_ = 0;
};
