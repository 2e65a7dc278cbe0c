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

// The first line of the text form, then the number of its version. Version 2 ends with a line
// "check" and the CRC-32 of the text before it, against a text damaged by accident; version 1,
// without it, is still read, so that a game kept before the check came stays.
inline constexpr std::string_view kSavedGameTitle = "Deepvaults Of Morrowgrim saved game ";
inline constexpr int kSavedGameVersion = 2;
inline constexpr std::string_view kSavedGameVersionLine = "Deepvaults Of Morrowgrim saved game 2";
inline constexpr std::string_view kSavedGameVersion1Line = "Deepvaults Of Morrowgrim saved game 1";

// The most days a kept game may have been begun before today and still be gone on with (to its
// game over): ten years, far beyond any real absence.
inline constexpr std::int64_t kOldestGameDays = 3653;
// How much more than its allowance a kept game may have left when it is gone on with: the local
// clock may have been set back since the begin key, an hour at the end of summer time, or up to
// 26 hours for a player who flew from UTC+14 to UTC-12 with a laptop. Such a game is the
// player's, not damage, so it goes on (its countdown then shows the extra time).
inline constexpr double kClockSetBackSeconds = 26 * 3600;

SavedGame saved_game_of(const GameState& state);
// The state as it was when the game was saved (the last command is not kept).
void restore_game_state(const SavedGame& saved, GameState& state);

// The check line that follows `text` in the newest version (with its line break).
std::string check_line_of(std::string_view text);

// One line per field, in a fixed order, after the version line, then the check line; ends with
// a line break. Always of the newest version.
std::string to_text(const SavedGame& saved);
// The game a text holds, or nothing if the text is damaged in any way: another version, a check
// that does not match, a missing, extra or misspelt line, a room that does not exist, numbers
// out of range or inconsistent, anything after the last line.
std::optional<SavedGame> parse_saved_game(std::string_view text);

// Whether the text's first line names a later version than this program reads: a game kept by
// a newer program, to be left as it is rather than set aside.
bool saved_by_later_version(std::string_view text);

// Whether a parsed game can be one a player left, at `time_of_day` (seconds since local
// midnight) on `today` (days since 1970-01-01): begun at most a day after today (a clock set
// back across midnight) and at most kOldestGameDays before, with no more time left than its
// allowance and kClockSetBackSeconds.
// A game whose time ran out long ago is plausible: it goes on to its game over.
bool is_plausible(const SavedGame& saved, std::int64_t today, double time_of_day);

}  // namespace deepvaults
