/*
 * Copies layer stacks by cloning, once into a snapshot and again for each drawing stack, so
 * drawing never touches the shared copy.
 */
#include "watermark/layers/layer_stack_snapshot.h"

TLayerStackSnapshotPtr MakeLayerStackSnapshot(const TLayerList& layers, const TEffect_values& effects,
                                              uint64_t serial)
{
    auto snapshot = std::make_shared<TLayerStackSnapshot>();
    snapshot->Layers.reserve(layers.size());
    for (const auto& layer : layers)
        snapshot->Layers.push_back(layer ? layer->Clone() : nullptr);
    snapshot->EffectValues = effects;
    snapshot->Serial = serial;
    return snapshot;
}

TLayerList CloneLayers(const TLayerStackSnapshot& snapshot)
{
    TLayerList list;
    list.reserve(snapshot.Layers.size());
    for (const auto& layer : snapshot.Layers)
        list.push_back(layer ? layer->Clone() : nullptr);
    return list;
}

// Starts with an empty snapshot instead of null, so Current has something to return before the
// first Publish.
TLayerStackSnapshotBox::TLayerStackSnapshotBox()
    : current_(std::make_shared<const TLayerStackSnapshot>())
{
}
