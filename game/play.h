#pragma once

#include "game/game_ending.h"

namespace screen {
class CharScreen;
class Clock;
class FrontEnd;
}  // namespace screen

namespace deepvaults {

struct GameState;
class GameKeeper;

// Plays one whole game on `screen` to its end: the game the keeper holds, from the location
// screen of its room with the countdown wherever the clock now puts it, or else a new one from
// the prologue. The keeper is told the game at every turn. However the game ends, it is settled
// once, by `settle_game` (game_ending.h): kept or forgotten; then its ending is returned. The
// screen's end (an answered end prompt, a front end's close) is caught here and nowhere else.
GameEnding play_game(GameState& state, screen::CharScreen& screen, GameKeeper& keeper);

// The same on a screen of its own on this front end, gone (and the front end closed) when this
// returns.
GameEnding play_game(screen::FrontEnd& front_end, screen::Clock& clock, GameKeeper& keeper);

}  // namespace deepvaults
