/*
 * Prints a room from its catalogue entry, stopping at line_count() rather than at the end of the
 * description array.
 */
#include "game/room_text.h"

#include <string>

#include "screen/char_screen.h"

namespace deepvaults {

void print_room_text(screen::CharScreen& screen, RoomId room) {
    const RoomEntry& entry = room_entry(room);
    screen.print_line(name_bar_of(room));
    for (int line = 0; line < entry.line_count(); ++line) {
        screen.print_line(entry.description[line]);
    }
    // Only the bar's width is stored: 5 gives five underscores.
    screen.print_line(std::string(static_cast<std::size_t>(entry.closing_bar_width), '_'));
}

}  // namespace deepvaults
