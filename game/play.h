#pragma once

namespace screen {
class CharScreen;
class Clock;
class FrontEnd;
}  // namespace screen

namespace deepvaults {

struct GameState;
struct SavedGame;

// Plays one whole game on `screen` to its end: from the prologue, or, given a saved game, from
// the location screen of its room with the countdown wherever the clock now puts it. It never
// returns: every ending throws screen::ProgramEnd, which the caller catches.
[[noreturn]] void play_game(GameState& state, screen::CharScreen& screen,
                            const SavedGame* saved = nullptr);

// Plays one whole game on this front end, as above; returns the program's exit status, 0.
int play_game(screen::FrontEnd& front_end, screen::Clock& clock, const SavedGame* saved = nullptr);

}  // namespace deepvaults
