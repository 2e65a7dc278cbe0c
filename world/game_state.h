#pragma once

#include <cstdint>
#include <string>

#include "world/room_catalogue.h"

namespace deepvaults {

// The game's whole mutable state, owned by the entry point and passed by reference.
struct GameState {
    RoomId current_room = kEntranceRoom;
    // Flags: 1 while the explorer carries the item. Nothing in the caves takes either away.
    int lantern_held = 1;
    int orb_held = 1;
    // The time allowance, set at start-up (set_time_allowance) and not changed after.
    int allowance_minutes = 0;
    int allowance_extra_seconds = 0;
    int allowance_seconds = 0;
    // Seconds on the clock_seconds scale (since local midnight) when time runs out; it may lie
    // past 86400 when the game began late in the evening.
    double deadline = 0;
    // The local date when the begin key was pressed: the dates then and now tell how many
    // midnights lie between, so the countdown runs on through midnight and after a suspend.
    std::int64_t begin_day = 0;
    std::string command_text;

    bool carries_lantern() const { return lantern_held == 1; }
    bool carries_orb() const { return orb_held == 1; }
};

}  // namespace deepvaults
