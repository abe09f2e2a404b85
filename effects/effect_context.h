#pragma once
// TEffectContext: everything the effect pass keeps between frames, one per
// program: the busy mark, the scratch lines, the old-film overlay clip, the
// random source and the reused working pictures. The pass holds the busy mark
// while it uses the rest; code outside a pass uses the helpers below, which
// wait for the mark, or holds the mark itself.
//
// Owner: the program (EffectContext()) or a test. Thread: any, through the
// busy mark.
#include "effects/busy_mark.h"
#include "effects/effect_block.h"
#include "effects/effect_random.h"
#include "effects/effect_values.h"
#include "effects/overlay_clip.h"
#include "effects/scratch_lines.h"
#include "effects/work_picture.h"

#include <QImage>
#include <QString>

class TEffectContext {
public:
    explicit TEffectContext(uint64_t seed = TEffectRandom::ClockSeed());

    TBusyMark& BusyMark() { return busy_; }

    // For the pass (and tests), under the busy mark.
    TScratchLines& ScratchLines() { return lines_; }
    TOverlayClip& OverlayClip() { return clip_; }
    TEffectRandom& Random() { return random_; }
    TWorkPicture& WorkPicture() { return work_; }
    QImage& OverlayFrame() { return overlay_; }

    // For the dialogs and the runs; each waits for the busy mark.
    // The scratch lines made anew: n random lines for a picture `width`
    // pixels wide.
    void RebuildScratchLines(int n, int width);
    // tessaline's dialog: OldFilm lines for the width of its current frame.
    void RebuildScratchLines(const TEffect_values& values, int frameWidth);
    // quorvane's dialog: OldFilm div 5 + 1 lines for the width of the effect
    // region in source pixels.
    void RebuildScratchLines(const TEffectBlock& block, int regionWidth);
    // The clip's errors (see TOverlayClip).
    MediaError OpenOverlayClip(const QString& path);
    MediaError RewindOverlayClip();
    void CloseOverlayClip();
    bool OverlayClipOpen();

private:
    TBusyMark busy_;
    TScratchLines lines_;
    TOverlayClip clip_;
    TEffectRandom random_;
    TWorkPicture work_;
    QImage overlay_;
};

// The program's one context.
TEffectContext& EffectContext();
