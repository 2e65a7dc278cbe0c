#include "world/room_catalogue.h"

#include <cassert>
#include <string>

#include "screen/char_screen.h"
#include "world/room_table.h"

namespace deepvaults {

const RoomEntry& room_entry(RoomId room) {
    assert(room >= 1 && room <= kRoomCount);
    return kRoomTable[room - 1];
}

std::string_view exit_label_of(RoomId room) {
    assert(room >= 1 && room <= kRoomCount);
    return kExitLabels[room];
}

std::optional<RoomId> neighbour_of(RoomId room, Direction direction) {
    const RoomId neighbour = room_entry(room).neighbour(direction);
    if (neighbour == kNoRoom) return std::nullopt;
    return neighbour;
}

void print_room_text(screen::CharScreen& screen, RoomId room) {
    const RoomEntry& entry = room_entry(room);

    std::string name_bar = "__";
    name_bar += entry.name;
    name_bar.resize(entry.name_bar_width, '_');
    screen.print_line(name_bar);

    for (int line = 0; line < entry.line_count(); ++line) {
        screen.print_line(entry.description[line]);
    }

    screen.print_line(std::string(entry.closing_bar_width, '_'));
}

}  // namespace deepvaults
