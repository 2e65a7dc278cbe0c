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
#include "screen_checks.h"

namespace window_test::play {

// What the screens look like, shared with the play scenarios of every front end.
using ::play::any_row_starts;
using ::play::at_empty_prompt;
using ::play::kWalkToAltar;
using ::play::padded;
using ::play::row_starts;
using ::play::shows_countdown;
using ::play::shows_end_prompt;
using ::play::shows_farewell;
using ::play::shows_game_over;
using ::play::shows_help;
using ::play::shows_lantern;
using ::play::shows_prologue;
using ::play::shows_victory;

inline bool any_row_contains(const ScreenText& text, std::string_view part) {
    for (const auto& row : text) {
        if (row.find(part) != std::string::npos) return true;
    }
    return false;
}

inline bool shows_inventory(const ScreenText& text) {
    return any_row_contains(text, "INVENTORY...") &&
           any_row_contains(text, "-An old dented tin Lantern to vanquish the darkness.");
}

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
