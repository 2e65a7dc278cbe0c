#pragma once

#include <string>
#include <vector>

#include "game_driver.h"
#include "support/text_rows.h"
#include "world/room_catalogue.h"

namespace test_support {

using test_support::padded;

// Types the moves of a shortest walk from the current room to `target`, as found on the map.
std::vector<std::string> walk_commands(deepvaults::RoomId from, deepvaults::RoomId target);

// Rows of a screen except row 2, where the countdown ticks.
std::vector<std::string> without_countdown(std::vector<std::string> rows);

}  // namespace test_support
