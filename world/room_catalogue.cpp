/*
 * Answers questions about a room by its number, reading the constant tables and changing nothing.
 * Room numbers start at 1 while table entries start at 0, and the shift between the two is made in
 * room_entry, through which the neighbour and name bar lookups also pass. Exit labels come from
 * their own table, which is indexed by the room number itself. The references and views handed out
 * point into constants that last for the whole run, so callers may keep them; only the name bar is
 * a newly built string.
 */
#include "world/room_catalogue.h"

#include <cassert>

#include "world/room_table.h"

namespace deepvaults {

// Returns a reference into the table instead of a copy, which matters because an entry carries 17
// description views besides its other fields. The reference stays valid for the whole run.
const RoomEntry& room_entry(RoomId room) {
    // The caller has to pass a real room. kNoRoom is 0 and would turn into index -1 below, so a
    // table neighbour must be compared with kNoRoom before it is used here. The assert disappears
    // when NDEBUG is defined, which leaves the range entirely to the caller.
    assert(room >= 1 && room <= kRoomCount);
    // Room 1 is entry 0 and room 70 is entry 69.
    return kRoomTable[room - 1];
}

// Gives the ready-made label without working it out from the neighbours; room 3, for instance,
// yields "EAST, WEST, OR SOUTH".
std::string_view exit_label_of(RoomId room) {
    // Slot 0 does exist in this table and holds an empty label, but kNoRoom is refused here too,
    // so that both lookups by number have the same precondition.
    assert(room >= 1 && room <= kRoomCount);
    // No shift by one here, because kExitLabels has a spare slot at index 0 and room n sits at
    // index n.
    return kExitLabels[room];
}

// Turns the table's 0 for a closed side into an empty optional, so callers need not know about
// kNoRoom. From room 3, whose neighbours are {kNoRoom, 4, 2, 24}, East gives 4 and North gives
// nothing.
std::optional<RoomId> neighbour_of(RoomId room, Direction direction) {
    // room_entry checks the room's range. The direction's enum value then picks the slot, North 0
    // to West 3, so the order of the enum and the order of the neighbour lists must stay the same.
    const RoomId neighbour = room_entry(room).neighbour(direction);
    // Without this test the optional would hold 0 and still count as having a value, and a caller
    // would move the explorer to a room that has no entry.
    if (neighbour == kNoRoom) return std::nullopt;
    return neighbour;
}

// Builds the bar afresh on each call. Room 1 starts with two underscores and the 20 letters and
// spaces of "Narrow Entrance Hall", 22 characters in all, and gets 58 more underscores to reach
// its width of 80.
std::string name_bar_of(RoomId room) {
    // Bound by reference, so the entry with its array of description views is not copied just to
    // read two fields.
    const RoomEntry& entry = room_entry(room);
    std::string name_bar = "__";
    name_bar += entry.name;
    // resize pads a short string but also cuts a long one, so a width below the name's length plus
    // 2 would chop the name. The longest name, "Chamber of the Frozen Cascade", needs 31
    // characters and the narrowest bar has 78. The cast is there because the width is an int while
    // resize takes an unsigned size; a negative width would become a huge one.
    name_bar.resize(static_cast<std::size_t>(entry.name_bar_width), '_');
    return name_bar;
}

}  // namespace deepvaults
