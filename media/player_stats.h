#pragma once
// PlayerStats: what the player's video thread measured for one open file.
#include <cstdint>
#include <vector>

struct PlayerStats {
    int64_t framesShown = 0;
    int64_t framesDropped = 0;        // decoded but too late to show
    std::vector<int64_t> frameWorkUs; // per converted frame: decode, convert and hook time
};
