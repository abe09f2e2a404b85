/*
 * Guards the context's lines and clip for callers outside a pass: each helper takes the busy mark
 * in a waiting Scope, so it blocks until a running pass ends.
 */
#include "effects/effect_context.h"

TEffectContext::TEffectContext(uint64_t seed) : random_(seed) {}

void TEffectContext::RebuildScratchLines(int n, int width)
{
    TBusyMark::Scope hold(busy_, true);
    lines_.Rebuild(n, width, random_);
}

// Takes no mark itself, because the overload it calls does and the mark must not be taken twice.
void TEffectContext::RebuildScratchLines(const TEffect_values& values, int frameWidth)
{
    RebuildScratchLines(values.OldFilm, frameWidth);
}

void TEffectContext::RebuildScratchLines(const TEffectBlock& block, int regionWidth)
{
    // Integer division: OldFilm 4 gives 1 line, 30 gives 7, and 0 still gives 1.
    RebuildScratchLines(block.OldFilm / 5 + 1, regionWidth);
}

MediaError TEffectContext::OpenOverlayClip(const QString& path)
{
    TBusyMark::Scope hold(busy_, true);
    return clip_.Open(path);
}

MediaError TEffectContext::RewindOverlayClip()
{
    TBusyMark::Scope hold(busy_, true);
    return clip_.Rewind();
}

void TEffectContext::CloseOverlayClip()
{
    TBusyMark::Scope hold(busy_, true);
    clip_.Close();
}

bool TEffectContext::OverlayClipOpen()
{
    TBusyMark::Scope hold(busy_, true);
    return clip_.IsOpen();
}

TEffectContext& EffectContext()
{
    static TEffectContext context;
    return context;
}
