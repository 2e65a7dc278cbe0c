#pragma once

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
// the prologue. The keeper is told the game at every turn, and to forget it when the game ends
// (a farewell or a victory at once, a game over once its prompt has been answered); a game
// closed from outside stays kept. It never returns: every ending throws screen::ProgramEnd,
// which the caller catches.
[[noreturn]] void play_game(GameState& state, screen::CharScreen& screen, GameKeeper& keeper);

// Plays one whole game on this front end, as above, and returns when it has ended.
void play_game(screen::FrontEnd& front_end, screen::Clock& clock, GameKeeper& keeper);

}  // namespace deepvaults
