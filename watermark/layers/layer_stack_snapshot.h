#pragma once
// TLayerStackSnapshot: an immutable copy of the layer stack and the effect
// values, as the interface last committed them, for the threads that draw
// frames while the interface goes on editing (the preview player's hook, the
// render's hook).
//
// Why copies: a layer changes while it draws (evaluated key values, caches,
// the animation frame), and the editors change layers in place on the
// interface thread. So the interface thread publishes a snapshot when an
// edit is committed; a snapshot's layers are clones (settings, keys and
// pictures, no caches) that nobody draws or changes. Each consuming thread
// clones the snapshot's layers again into its own drawing stack
// (TSnapshotCompositor) and keeps that stack, with its caches, until a newer
// snapshot appears.
//
// Ownership: snapshots are shared (std::shared_ptr<const ...>); the box that
// publishes them is shared by the document and the hooks that read it, so a
// hook never outlives what it reads. Threads: MakeLayerStackSnapshot on the
// thread that owns the layers (the interface thread); Publish on the
// interface thread; Current and CloneLayers on any thread.
#include "effects/effect_values.h"
#include "watermark/layers/layer_list.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct TLayerStackSnapshot {
    std::vector<std::unique_ptr<const TLayer>> Layers; // index 0 top; never drawn
    TEffect_values EffectValues;
    uint64_t Serial = 0; // increases with every published snapshot
};

using TLayerStackSnapshotPtr = std::shared_ptr<const TLayerStackSnapshot>;

// Clones `layers` (null entries stay null) with the effect values.
TLayerStackSnapshotPtr MakeLayerStackSnapshot(const TLayerList& layers, const TEffect_values& effects,
                                              uint64_t serial);

// Drawing copies of a snapshot's layers for one thread.
TLayerList CloneLayers(const TLayerStackSnapshot& snapshot);

// The latest published snapshot. Guarded by a mutex rather than
// std::atomic<shared_ptr>: GCC 12's version of that releases its inner lock
// after a load with relaxed order, so a publish could overwrite the pointer
// while a hook still reads it (a data race). The lock is held only to copy
// or swap the pointer; the snapshot a publish replaces is freed outside it.
class TLayerStackSnapshotBox {
public:
    TLayerStackSnapshotBox();
    void Publish(TLayerStackSnapshotPtr snapshot)
    {
        {
            std::lock_guard lock(mutex_);
            current_.swap(snapshot);
        }
    }
    TLayerStackSnapshotPtr Current() const
    {
        std::lock_guard lock(mutex_);
        return current_;
    }

private:
    mutable std::mutex mutex_;
    TLayerStackSnapshotPtr current_;
};
