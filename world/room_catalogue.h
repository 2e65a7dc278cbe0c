#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace deepvaults {

// Room number 1 to 70; room 1 is the entrance, room 70 the altar room.
using RoomId = int;
inline constexpr RoomId kEntranceRoom = 1;
inline constexpr RoomId kAltarRoom = 70;
inline constexpr int kRoomCount = 70;
inline constexpr RoomId kNoRoom = 0;  // "no neighbour" in the tables

enum class Direction { North, East, South, West };
inline constexpr std::array<Direction, 4> kDirections{Direction::North, Direction::East,
                                                      Direction::South, Direction::West};

inline constexpr int kMaxDescriptionLines = 17;

struct RoomEntry {
    std::string_view name;
    int name_bar_width;     // 78, 79 or 80
    int closing_bar_width;  // 80 in rooms 1-10, 79 after
    std::string_view exit_label;
    std::array<RoomId, 4> neighbours;  // north, east, south, west; kNoRoom where closed
    std::array<std::string_view, kMaxDescriptionLines> description;  // unused lines empty

    constexpr int line_count() const {
        int count = 0;
        while (count < kMaxDescriptionLines && !description[count].empty()) ++count;
        return count;
    }
    constexpr RoomId neighbour(Direction direction) const {
        return neighbours[static_cast<int>(direction)];
    }
};

// Entry n describes room n, for n from 1 to 70.
const RoomEntry& room_entry(RoomId room);

// The upper-case label naming the room's open directions, such as "NORTH OR SOUTH".
std::string_view exit_label_of(RoomId room);

// The room reached from `room` going `direction`, if a passage leads that way.
std::optional<RoomId> neighbour_of(RoomId room, Direction direction);

// The room's name bar: two underscores, the name, underscores to the room's bar width.
std::string name_bar_of(RoomId room);

}  // namespace deepvaults
