#pragma once

#include <span>
#include <string>
#include <string_view>

#include "world/room_catalogue.h"

namespace screen {
class CharScreen;
}

namespace deepvaults {

// The words a screen reader reads for rows a screen prints, in order, one line per paragraph,
// so that a reader or a narrow terminal never stops inside a sentence where the 80 columns
// did. Rows of prose run on into the next row unless they end a sentence short of the
// screen's edge. A heading bar and each row of a box stay lines of their own (the heading, the
// text without the box's edges). Rows without a letter or a digit (rules, bars, empty rows) are
// decoration and go, and runs of spaces become one.
std::string words_of_rows(std::span<const std::string_view> rows);

// The words of a room's location screen: its name, its description's paragraphs, the ways on
// ("Ways on: north, south, east", in the order the exit label names them) and the hint line.
// The title box and the compass drawing are left out.
std::string location_words(RoomId room, std::string_view hint_line);

// Tells the front ends the words of the screen that has just appeared.
void tell_screen_words(screen::CharScreen& screen, const std::string& words);

}  // namespace deepvaults
