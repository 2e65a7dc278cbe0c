#pragma once

#include <optional>

namespace screen {
class CharScreen;
}  // namespace screen

namespace deepvaults {

struct GameState;
struct SavedGame;
class GameKeeper;

// The game the keeper kept, if it holds one that can be gone on with now: a text that does not
// parse, or a game that cannot be one a player left (begun after today, or with more time left
// than its allowance), goes to the keeper's set_aside and gives nothing.
std::optional<SavedGame> kept_game(GameKeeper& keeper, screen::CharScreen& screen);

// Opens the screen as start-up does, but instead of the prologue takes the saved state, so
// that the turn loop goes on with the saved room, with the countdown wherever the clock now
// puts it (a deadline that passed meanwhile ends the game in the first pass of the command
// reader).
void enter_saved_game(const SavedGame& saved, GameState& state, screen::CharScreen& screen);

// Hands the keeper the game to come back to: once every turn, before the location screen.
void keep_game(const GameState& state, GameKeeper& keeper);

}  // namespace deepvaults
