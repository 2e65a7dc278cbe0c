#pragma once

namespace screen {
class CharScreen;
}

namespace deepvaults {

struct GameState;

// Names and opens the window, sets the starting state, shows the prologue and, at the begin
// key, fixes the deadline.
void start_game(GameState& state, screen::CharScreen& screen);

// Names and opens the window with its colours and icon, the screen cleared: as every game
// begins, from the prologue or from a saved game.
void open_game_screen(screen::CharScreen& screen);

// Prints the prologue and waits for the key that begins the game.
void show_prologue(screen::CharScreen& screen);

// The time allowance of a game: 120 minutes.
void set_time_allowance(GameState& state);
// Fixes the deadline: now, plus the allowance. The countdown runs from here.
void start_countdown(GameState& state, screen::CharScreen& screen);

}  // namespace deepvaults
