#pragma once
// A layer stack: index 0 is the top layer.
//
// Ownership: a TLayerList owns its layers. The program's stack is a member
// of its document (TessalineDocument::LayerList), changed only on the
// interface thread. Threads that draw while the interface may change the
// stack (the preview hook, the render) never read it: they draw their own
// clones made from a published snapshot (layer_stack_snapshot.h).
#include "watermark/layers/layer.h"

#include <memory>
#include <vector>

using TLayerList = std::vector<std::unique_ptr<TLayer>>;

// Releases layer `index` of `list` (frees it and everything it owns).
// Out-of-range indexes are ignored.
void ReleaseLayer(TLayerList& list, int index);

// Releases every layer of `list`.
void ReleaseAllLayers(TLayerList& list);
