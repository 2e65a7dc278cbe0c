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
// once, by `settle_game` (game_ending.h): kept or forgotten. It never returns: it throws
// GameEnded, a screen::ProgramEnd, with the ending, which the caller catches.
[[noreturn]] void play_game(GameState& state, screen::CharScreen& screen, GameKeeper& keeper);

// Plays one whole game on this front end, as above, and returns how it ended once it is settled.
GameEnding play_game(screen::FrontEnd& front_end, screen::Clock& clock, GameKeeper& keeper);

}  // namespace deepvaults
