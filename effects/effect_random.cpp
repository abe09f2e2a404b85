#include "effects/effect_random.h"

#include <chrono>

uint64_t TEffectRandom::ClockSeed()
{
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
        ^ static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}
