#pragma once

#include <span>
#include <string>
#include <string_view>

#include "world/room_catalogue.h"

namespace screen {
class CharScreen;
}

namespace deepvaults {

// The words a screen reader reads for rows a screen prints, in order, one line per row that
// has words. Rows without a letter or a digit (rules, bars, empty rows) are decoration and go;
// a heading bar gives its heading, a box row its text without the box's edges, and runs of
// spaces become one.
std::string words_of_rows(std::span<const std::string_view> rows);

// The words of a room's location screen: its name, its description lines, the ways on
// ("Ways on: north, south, east", in the order the exit label names them) and the hint line.
// The title box and the compass drawing are left out.
std::string location_words(RoomId room, std::string_view hint_line);

// Tells the front ends the words of the screen that has just appeared.
void tell_screen_words(screen::CharScreen& screen, const std::string& words);

}  // namespace deepvaults
