#pragma once

namespace screen {
class CharScreen;
class Clock;
class FrontEnd;
}  // namespace screen

namespace deepvaults {

struct GameState;
struct SavedGame;

// Opens the screen as start-up does, but instead of the prologue takes the saved state, so
// that the turn loop goes on with the saved room, with the countdown wherever the clock now
// puts it (a deadline that passed meanwhile ends the game in the first pass of the command
// reader).
void enter_saved_game(const SavedGame& saved, GameState& state, screen::CharScreen& screen);

// Tells the front ends the state to come back to: once every turn, before the location screen.
void tell_resume_state(const GameState& state, screen::CharScreen& screen);
// Tells the front ends there is nothing to come back to: the game is ending.
void tell_game_ended(screen::CharScreen& screen);

}  // namespace deepvaults
