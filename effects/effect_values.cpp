/*
 * Defines the one global effect set, every field zero at start.
 */
#include "effects/effect_values.h"

TEffect_values EffectValues;
