#pragma once

// What the game's screens look like once read back as text, and the ways to reach them.
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "play_driver.h"
#include "text_rows.h"
#include "world/room_catalogue.h"

namespace play {

using test_support::any_row_contains;
using test_support::padded;

// `row` counts from 1, as the game's screens do.
inline bool row_is(const ScreenText& text, int row, std::string_view content) {
    return static_cast<int>(text.size()) >= row &&
           text[static_cast<std::size_t>(row - 1)] == padded(content);
}

inline bool row_starts(const ScreenText& text, int row, std::string_view start) {
    return static_cast<int>(text.size()) >= row &&
           std::string_view(text[static_cast<std::size_t>(row - 1)]).starts_with(start);
}

inline bool any_row_starts(const ScreenText& text, std::string_view start) {
    for (const auto& row : text) {
        if (std::string_view(row).starts_with(start)) return true;
    }
    return false;
}

inline bool any_row_is(const ScreenText& text, std::string_view content) {
    for (const auto& row : text) {
        if (row == padded(content)) return true;
    }
    return false;
}

inline bool shows_prologue(const ScreenText& text) {
    return row_starts(text, 5, "__Prologue__") &&
           row_starts(text, 25, " Press 'Enter' to Begin Your Descent");
}

// The countdown " [  mmmm:ss  ]" on row 2, columns 32-45: only the command reader draws it.
inline std::string countdown(const ScreenText& text) {
    if (text.size() < 2 || text[1].size() < 45) return {};
    const std::string field = text[1].substr(31, 14);
    if (!field.starts_with(" [  ") || field[8] != ':' || !field.ends_with("  ]")) return {};
    return field;
}

inline bool shows_countdown(const ScreenText& text) {
    return !countdown(text).empty();
}

// The time the countdown shows, in seconds, if it shows.
inline std::optional<int> countdown_seconds(const ScreenText& text) {
    const std::string field = countdown(text);
    if (field.empty()) return std::nullopt;
    return std::stoi(field.substr(4, 4)) * 60 + std::stoi(field.substr(9, 2));
}

// What is typed after the prompt, trailing spaces removed; nothing when no row holds the prompt.
inline std::optional<std::string> typed_after_prompt(const ScreenText& text) {
    for (std::size_t row = 2; row < text.size(); ++row) {
        if (text[row].starts_with("> ")) {
            std::string typed = text[row].substr(2);
            typed.erase(typed.find_last_not_of(' ') + 1);
            return typed;
        }
    }
    return std::nullopt;
}

// The command reader runs and nothing is typed yet.
inline bool at_empty_prompt(const ScreenText& text) {
    return shows_countdown(text) && any_row_is(text, "> ");
}

inline bool shows_room(const ScreenText& text, std::string_view name) {
    return any_row_starts(text, "__" + std::string(name) + "__");
}

// At the empty prompt of the room named `room`.
inline bool at_prompt_in(const ScreenText& text, std::string_view room) {
    return at_empty_prompt(text) && shows_room(text, room);
}

inline bool at_prompt_in(const ScreenText& text, deepvaults::RoomId room) {
    return at_prompt_in(text, deepvaults::room_entry(room).name);
}

inline bool shows_end_prompt(const ScreenText& text) {
    return text.size() == 30 && text[29] == padded("Press any key to continue");
}

inline bool shows_help(const ScreenText& text) {
    return any_row_starts(text, "\\ Deepvaults Of Morrowgrim -- Basic Controls") &&
           row_starts(text, 18, "PRESS ANY KEY...");
}

inline bool shows_farewell(const ScreenText& text) {
    return any_row_starts(
        text, " Thank you for playing -Deepvaults Of Morrowgrim-. Until next time, the evil");
}

inline bool shows_victory(const ScreenText& text) {
    return row_starts(text, 1, "__Congratulations!___");
}

inline bool shows_game_over(const ScreenText& text) {
    return row_starts(text, 1, "__Game Over___");
}

inline bool shows_lantern(const ScreenText& text) {
    return row_starts(text, 1, "__Lantern___");
}

// The shortest way from the entrance hall (room 1) to the altar room (70).
inline constexpr std::array<const char*, 13> kWalkToAltar = {"n", "n", "w", "n", "n", "n", "w",
                                                             "n", "n", "w", "n", "n", "w"};

inline bool shows_inventory(const ScreenText& text) {
    return any_row_contains(text, "INVENTORY...") &&
           any_row_contains(text, "-An old dented tin Lantern to vanquish the darkness.");
}

// The steps below play through any driver with type, key and wait_for_screen: a PlayDriver,
// or a front end's own harness (the window tests' GameWindow).

// Once the game is started: waits for the prologue and begins, the entrance hall with its
// prompt.
template <class Game>
bool begin_started(Game& game) {
    if (!game.wait_for_screen(shows_prologue, 15s)) return false;
    game.key("space");
    return game.wait_for_screen([](const ScreenText& text) {
        return at_empty_prompt(text) && shows_room(text, "Narrow Entrance Hall");
    });
}

// Starts the game, waits for the prologue and begins.
inline bool begin(PlayDriver& game) {
    game.start();
    return begin_started(game);
}

// Types a command, waits for its echo after the prompt, and presses Enter. Keys typed before
// the next prompt has emptied the key queues would be thrown away, so callers wait for the
// screen the command leads to; and until the echo shows, the old prompt still looks fresh.
template <class Game>
bool command(Game& game, const std::string& text) {
    game.type(text);
    std::string echo = "> ";
    for (const char c : text)
        echo += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool echoed =
        game.wait_for_screen([&](const ScreenText& screen) { return any_row_is(screen, echo); });
    game.key("Return");
    return echoed;
}

// A command that leads to another location: back at an empty prompt.
template <class Game>
bool move(Game& game, const std::string& direction) {
    return command(game, direction) && game.wait_for_screen(at_empty_prompt);
}

// At a prompt: whether nothing was typed in the command line before this call. A letter typed
// now shows the line as it is, "> B" unless a key stood there before it, so a check that the
// game did not go on too early (which would have typed its key here) rests on nothing taking
// any particular time. The letter is deleted again.
template <class Game>
bool command_line_was_empty(Game& game) {
    game.type("b");
    const bool shown = game.wait_for_screen([](const ScreenText& text) {
        for (const auto& row : text) {
            const auto end = row.find_last_not_of(' ');
            if (row.starts_with("> ") && end != std::string::npos && row[end] == 'B') return true;
        }
        return false;
    });
    const bool empty = shown && any_row_is(game.last_text(), "> B");
    game.key("BackSpace");
    return empty;
}

}  // namespace play
