#pragma once
// TTimelineHost: what the timeline asks of the editor around it: seek the
// video (stopping playback), load a key's or the selected layer's values
// into the controls, redraw the preview, restart a playback that a drag
// stopped. The editor model implements it; tests may give their own.
// Thread: interface thread.
#include <cstdint>

class TTimelineHost {
public:
    virtual ~TTimelineHost() = default;
    // Seeks to `us`, then redraws the preview and moves the slider and the
    // time label to the frame found.
    virtual void SeekAndShow(int64_t us) = 0;
    // Loads key `index` of the selected layer into the controls (Updating set).
    virtual void LoadKey(int index) = 0;
    // Reloads the selected layer's values into the controls.
    virtual void ReloadLayer() = 0;
    // Redraws the preview over the current frame (no seek).
    virtual void Redraw() = 0;
    // Mouse released: restarts a playback that a drag stopped.
    virtual void DragEnded() = 0;
};
