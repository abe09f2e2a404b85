#pragma once
// The program-wide layer stack and the editors' selection and reference frame.
//
// Ownership: LayerList owns its layers; index 0 is the top layer. The main
// window creates and clears these; the editors change them on the interface
// thread. The compositor reads LayerList without a lock: the editors are
// modal and stop the preview, and the run's dialog is modal, so nothing
// changes the stack while a hook draws it.
#include "watermark/layers/layer.h"

#include <QImage>
#include <memory>
#include <vector>

using TLayerList = std::vector<std::unique_ptr<TLayer>>;

extern TLayerList LayerList;
extern int CurrentLayer;       // index of the layer selected in an editor, −1 none
extern QImage FrameBitmap;     // the reference frame the editors draw on

// Releases layer `index` of `list` (frees it and everything it owns).
// Out-of-range indexes are ignored.
void ReleaseLayer(TLayerList& list, int index);

// Releases every layer of `list`.
void ReleaseAllLayers(TLayerList& list);
