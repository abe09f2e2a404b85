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
#include "effects/effect_random.h"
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
    // tessaline rebuilds with n = OldFilm and the width of the dialog's
    // frame; quorvane with n = OldFilm div 5 + 1 and the width of the region.
    void RebuildScratchLines(int n, int width);
    bool OpenOverlayClip(const QString& path);
    bool RewindOverlayClip();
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
