#pragma once
// OldFilmComposite: the old-film composite of both programs on a 24-bit
// picture S (Format_BGR888, picture order): scratch lines and speckle, then
// the overlay clip's next frame scaled bilinearly to S's size and combined
// with S per channel (old_film.h). Called by the effect passes and the
// converter's effect dialog under the busy mark.
#include "effects/old_film.h"

#include <QImage>

class TEffectRandom;
class TOverlayClip;
class TScratchLines;

// The whole composite. The overlay frame is fetched first; when the clip
// yields none, S and the lines are left untouched and the result is false
// (the composite is skipped for this picture). `overlay` is a buffer the
// caller keeps between pictures.
bool OldFilmComposite(QImage& picture, TScratchLines& lines, TOverlayClip& clip, TEffectRandom& random,
                      EffectProgram program, QImage& overlay);

