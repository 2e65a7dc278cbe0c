#pragma once

// Steps of a game played in the real window, shared by the window tests that play it: the
// play scenarios' screen checks and steps, a start with the window's own environment, and a
// faked time of day.

#include <string>
#include <vector>

#include "fake_time_of_day.h"
#include "game_window.h"
#include "screen_checks.h"

namespace window_test::play {

// What the screens look like and how to reach them, shared with the play scenarios of every
// front end.
using ::play::any_row_contains;
using ::play::any_row_starts;
using ::play::at_empty_prompt;
using ::play::command;
using ::play::command_line_was_empty;
using ::play::countdown_seconds;
using ::play::kWalkToAltar;
using ::play::move;
using ::play::padded;
using ::play::row_starts;
using ::play::shows_countdown;
using ::play::shows_end_prompt;
using ::play::shows_farewell;
using ::play::shows_game_over;
using ::play::shows_help;
using ::play::shows_inventory;
using ::play::shows_lantern;
using ::play::shows_prologue;
using ::play::shows_victory;
using ::play::typed_after_prompt;

// Starts the game, waits for the prologue and begins: the entrance hall with its prompt.
inline bool begin(GameWindow& game, const std::vector<std::string>& environment = {}) {
    game.start(environment);
    return ::play::begin_started(game);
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
