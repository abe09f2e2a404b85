#pragma once
// Base class of every watermark layer.
//
// Ownership: LayerList owns its layers (std::unique_ptr); a layer owns its
// settings, its key records and its work bitmaps. Releasing a layer is
// destroying it: erase it from the list (ReleaseLayer) and the destructor
// frees everything it owns.
//
// Threads: Draw runs on the compositor's thread (render worker or preview
// thread) or on the interface thread when an editor calls it; only one
// caller uses a layer at a time, and the interface does not change a layer
// while a compositor draws it. Nothing here locks.
#include <QImage>
#include <cstdint>
#include <memory>

enum TLayerKind : int { LayerText = 0, LayerImage = 1, LayerSign = 2 };

class TLayer {
public:
    explicit TLayer(int kind) : Kind(kind) {}
    virtual ~TLayer() = default;
    TLayer(const TLayer&) = delete;
    TLayer& operator=(const TLayer&) = delete;

    const int Kind;          // 0 text, 1 image, 2 shape
    bool Visible = true;     // only visible layers are composited
    int64_t LastTime = 0;    // time of the last Draw of a text layer

    // Evaluates the key frames at Time (microseconds) and paints the layer
    // onto Frame in place. Frame is Format_RGB32 / ARGB32 (hooks) or
    // Format_BGR888. Final is True for the compositor (no editing
    // decorations), False when an editor draws. The base draws nothing.
    virtual void Draw(QImage& Frame, bool Final, int64_t Time);

    // Appends a copy of the current settings to the key list and remembers it
    // as LastKey. The caller sets KeyTime in the settings first. The base
    // does nothing.
    virtual void AddKey();

    // A new layer with this layer's settings, key records and pictures but
    // none of its drawing caches, for a thread that draws on its own (the
    // preview and the render keep their own copies; see
    // layer_stack_snapshot.h). Only reads this layer, so several threads may
    // clone one layer that nobody changes.
    virtual std::unique_ptr<TLayer> Clone() const;

protected:
    // The base fields of a clone.
    void CopyBaseTo(TLayer& to) const
    {
        to.Visible = Visible;
        to.LastTime = LastTime;
    }
};
