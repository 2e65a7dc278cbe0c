#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "world/room_catalogue.h"

namespace deepvaults {

struct GameState;

// Where in the game a saved game stands. A game is kept between turns only: going on means
// the location screen of its room, with the countdown wherever the clock now puts it.
enum class SavedStage { location };

// Everything needed to go on with a game that was left: a browser tab that was thrown away
// or reloaded comes back to it.
struct SavedGame {
    SavedStage stage = SavedStage::location;
    RoomId room = kEntranceRoom;
    int lantern_held = 1;
    int orb_held = 1;
    int allowance_minutes = 120;
    int allowance_extra_seconds = 0;
    int allowance_seconds = 7200;
    double deadline = 0;
    std::int64_t begin_day = 0;

    bool operator==(const SavedGame&) const = default;
};

// The first line of the text form; a text of another version is not read.
inline constexpr std::string_view kSavedGameVersionLine = "Deepvaults Of Morrowgrim saved game 1";

SavedGame saved_game_of(const GameState& state);
// The state as it was when the game was saved (the last command is not kept).
void restore_game_state(const SavedGame& saved, GameState& state);

// One line per field, in a fixed order, after the version line; ends with a line break.
std::string to_text(const SavedGame& saved);
// The game a text holds, or nothing if the text is damaged in any way: another version, a
// missing, extra or misspelt line, a room that does not exist, numbers out of range or
// inconsistent, anything after the last line.
std::optional<SavedGame> parse_saved_game(std::string_view text);

}  // namespace deepvaults
