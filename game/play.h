#pragma once

namespace screen {
class CharScreen;
class Clock;
class FrontEnd;
}  // namespace screen

namespace deepvaults {

struct GameState;

// Plays one whole game on `screen`, from the prologue to its end. It never returns: every
// ending throws screen::ProgramEnd, which the caller catches.
[[noreturn]] void play_game(GameState& state, screen::CharScreen& screen);

// Plays one whole game on this front end, from the prologue to its end; returns the program's
// exit status, 0.
int play_game(screen::FrontEnd& front_end, screen::Clock& clock);

}  // namespace deepvaults
