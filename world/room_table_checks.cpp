// Compile-time checks over the room table: a broken map or a mistyped line stops the build
// instead of showing up as a wrong compass or a wrapped row in play. What the map is as drawn
// (which rooms carry which label, the walks, the loops) is tests/room_catalogue_test.cpp's.

#include <array>
#include <string_view>

#include "world/room_table.h"

namespace deepvaults {
namespace {

constexpr int kScreenWidth = 80;
constexpr std::string_view kIndent = "    ";
constexpr std::array<std::string_view, 4> kDirectionWords{"NORTH", "EAST", "SOUTH", "WEST"};

constexpr const RoomEntry& entry(RoomId room) {
    return kRoomTable[room - 1];
}

constexpr Direction opposite(Direction direction) {
    return kDirections[(static_cast<int>(direction) + 2) % 4];
}

constexpr bool printable(std::string_view text) {
    for (char c : text) {
        if (c < ' ' || c > '~') return false;
    }
    return true;
}

constexpr bool names_fit() {
    for (const RoomEntry& room : kRoomTable) {
        if (room.name.size() < 11 || room.name.size() > 29 || !printable(room.name)) return false;
    }
    return true;
}

constexpr bool bars_have_their_widths() {
    for (RoomId room = 1; room <= kRoomCount; ++room) {
        const int bar = entry(room).name_bar_width;
        if (bar < 78 || bar > kScreenWidth) return false;
        if (entry(room).closing_bar_width != (room <= 10 ? 80 : 79)) return false;
    }
    return true;
}

// Lines are taken by reference: GCC 12 refuses to copy the table's unwritten (empty) lines
// during constant evaluation, though reading them in place is fine.
constexpr bool description_line_ok(const std::string_view& line) {
    return line.size() > kIndent.size() && line.size() <= kScreenWidth &&
           line.starts_with(kIndent) && line[kIndent.size()] != ' ' && line.back() != ' ' &&
           printable(line);
}

constexpr bool descriptions_well_formed() {
    for (const RoomEntry& room : kRoomTable) {
        const int count = room.line_count();
        if (count < 2) return false;
        for (int line = 0; line < kMaxDescriptionLines; ++line) {
            const std::string_view& text = room.description[line];
            // Lines after the last one must stay empty, or they would silently go unprinted.
            if (line < count ? !description_line_ok(text) : !text.empty()) return false;
        }
    }
    return true;
}

constexpr int total_description_lines() {
    int total = 0;
    for (const RoomEntry& room : kRoomTable) total += room.line_count();
    return total;
}

// The compass reads only the label and moves read only the links, so the two must agree.
constexpr bool labels_agree_with_links() {
    for (const RoomEntry& room : kRoomTable) {
        for (Direction direction : kDirections) {
            const bool named = room.exit_label.find(kDirectionWords[static_cast<int>(direction)]) !=
                               std::string_view::npos;
            if (named != (room.neighbour(direction) != kNoRoom)) return false;
        }
    }
    return true;
}

constexpr bool links_two_way() {
    for (RoomId room = 1; room <= kRoomCount; ++room) {
        for (Direction direction : kDirections) {
            const RoomId other = entry(room).neighbour(direction);
            if (other == kNoRoom) continue;
            if (other < 1 || other > kRoomCount || other == room) return false;
            if (entry(other).neighbour(opposite(direction)) != room) return false;
        }
    }
    return true;
}

constexpr int links_going(Direction direction) {
    int count = 0;
    for (const RoomEntry& room : kRoomTable) count += room.neighbour(direction) != kNoRoom;
    return count;
}

constexpr bool exit_labels_match_entries() {
    if (!kExitLabels[0].empty()) return false;
    for (RoomId room = 1; room <= kRoomCount; ++room) {
        if (kExitLabels[room] != entry(room).exit_label) return false;
    }
    return true;
}

static_assert(names_fit(), "room names are 11 to 29 printable characters");
static_assert(bars_have_their_widths(), "name bars 78-80 wide, closing bars 80 then 79");
static_assert(descriptions_well_formed(),
              "description lines: four spaces, then text, at most 80 wide, no trailing space");
static_assert(total_description_lines() == 209);
static_assert(entry(kAltarRoom).line_count() == kMaxDescriptionLines);
static_assert(labels_agree_with_links());
static_assert(links_two_way());
static_assert(links_going(Direction::North) == 40 && links_going(Direction::East) == 33 &&
              links_going(Direction::South) == 40 && links_going(Direction::West) == 33);
static_assert(exit_labels_match_entries());

}  // namespace
}  // namespace deepvaults
