#pragma once

// Steps of a game played in the real window, shared by the window tests that play it: what
// each screen looks like once decoded, the ways to reach it, and a faked time of day.

#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "fake_time_of_day.h"
#include "game_window.h"

namespace window_test::play {

inline std::string padded(std::string_view row) {
    std::string text(row);
    text.resize(80, ' ');
    return text;
}

// `row` counts from 1, as the game's screens do.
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

inline bool any_row_contains(const ScreenText& text, std::string_view part) {
    for (const auto& row : text) {
        if (row.find(part) != std::string::npos) return true;
    }
    return false;
}

inline bool shows_prologue(const ScreenText& text) {
    return row_starts(text, 5, "__Prologue__");
}

// The countdown " [  mmmm:ss  ]" on row 2, columns 32-45: only the command reader draws it.
inline bool shows_countdown(const ScreenText& text) {
    if (text.size() < 2) return false;
    const std::string_view field = std::string_view(text[1]).substr(31, 14);
    return field.starts_with(" [  ") && field[8] == ':' && field.ends_with("  ]");
}

// The command reader runs and nothing is typed yet.
inline bool at_empty_prompt(const ScreenText& text) {
    if (!shows_countdown(text)) return false;
    for (const auto& row : text) {
        if (row == padded("> ")) return true;
    }
    return false;
}

inline bool shows_end_prompt(const ScreenText& text) {
    return text.size() == 30 && text[29] == padded("Press any key to continue");
}

inline bool shows_help(const ScreenText& text) {
    return any_row_starts(text, "\\ Deepvaults Of Morrowgrim -- Basic Controls") &&
           row_starts(text, 18, "PRESS ANY KEY...");
}

inline bool shows_inventory(const ScreenText& text) {
    return any_row_contains(text, "INVENTORY...") &&
           any_row_contains(text, "-An old dented tin Lantern to vanquish the darkness.");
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

// Starts the game, waits for the prologue and begins: the entrance hall with its prompt.
inline bool begin(GameWindow& game, const std::vector<std::string>& environment = {}) {
    game.start(environment);
    if (!game.wait_for_screen(shows_prologue)) return false;
    game.key("space");
    return game.wait_for_screen([](const ScreenText& text) {
        return at_empty_prompt(text) && row_starts(text, 18, "__Narrow Entrance Hall");
    });
}

// Types a command, waits for its echo after the prompt, and presses Enter. Keys typed before
// the next prompt has emptied the key queues would be thrown away, so callers wait for the
// screen the command leads to; and until the echo shows, the old prompt still looks fresh.
inline bool command(GameWindow& game, const std::string& text) {
    game.type(text);
    std::string echo = "> ";
    for (const char c : text)
        echo += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool echoed = game.wait_for_screen([&](const ScreenText& screen) {
        for (const auto& row : screen) {
            if (row == padded(echo)) return true;
        }
        return false;
    });
    game.key("Return");
    return echoed;
}

// A command that leads to another location: back at an empty prompt, the old one left.
inline bool move(GameWindow& game, const std::string& direction) {
    return command(game, direction) && game.wait_for_screen(at_empty_prompt);
}

// The faked time of day, shared with the other front ends' tests.
using test_support::FakeTimeOfDay;

// Begins a game under a faked time of day and runs it past its two hours: the game-over
// screen with its end prompt.
inline bool run_out_of_time(GameWindow& game, FakeTimeOfDay& clock) {
    if (!begin(game, clock.environment())) return false;
    clock.jump_forward_hours(3);
    return game.wait_for_screen(
        [](const ScreenText& text) { return shows_game_over(text) && shows_end_prompt(text); });
}

}  // namespace window_test::play
