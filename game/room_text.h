#pragma once

#include "world/room_catalogue.h"

namespace screen {
class CharScreen;
}

namespace deepvaults {

// Prints the room's name bar, its description lines and the closing bar, one row each.
void print_room_text(screen::CharScreen& screen, RoomId room);

}  // namespace deepvaults
