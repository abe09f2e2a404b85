#include "effects/old_film_composite.h"

#include "effects/overlay_clip.h"

bool OldFilmComposite(QImage& picture, TScratchLines& lines, TOverlayClip& clip, TEffectRandom& random,
                      EffectProgram program, QImage& overlay)
{
    if (picture.isNull() || picture.format() != QImage::Format_BGR888)
        return false;
    // Fetched before anything is drawn, so a clip without frames leaves the
    // picture and the lines as they were.
    if (!clip.NextFrame(overlay) || overlay.isNull())
        return false;
    DrawScratches(picture, lines, random);
    CombineOverlay(picture, overlay, program);
    return true;
}

