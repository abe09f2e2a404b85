#pragma once
// The picture of the help pictures' videos: a landscape (sky, sun, hills,
// water) that moves slowly, so a frame looks like a holiday film rather than
// a test pattern. dusk: evening colours.
#include "media/clip_writer.h"

ClipPainter ScenicPainter(const ClipSpec& clip, bool dusk);
