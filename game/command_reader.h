#pragma once

#include <string>

#include "screen/clock.h"

namespace screen {
class CharScreen;
}

namespace deepvaults {

struct GameState;

// Lets the player type one command after the prompt, with the countdown running on row 2, and
// returns it on Enter. When time runs out it shows the game-over screen and ends the program.
std::string read_command(const GameState& state, screen::CharScreen& screen);

// What one call of the reader keeps between its passes.
struct ReaderLine {
    int saved_row = 1;
    int saved_column = 1;
    std::string typed;
    // What the front ends were last told, so that they hear of a change once.
    std::string typed_told;
    int seconds_told = 0;
    bool told_anything = false;
    // What the last pass drew: the typed text as it was before its key, and the countdown.
    std::string typed_drawn;
    long long countdown_drawn = 0;
};

// One pass of the reader without its pacing: redraw from the saved page, take one key event,
// draw the countdown and present the frame. Returns the key code it took.
int run_reader_pass(const GameState& state, screen::CharScreen& screen, ReaderLine& line);

// Whether a pass when the local time is `at` may show or say anything the last pass did not,
// if no key event waits for it: the text typed since, a countdown that shows another second,
// the time running out. Until then every pass would repeat the last one.
bool reader_pass_changes(const GameState& state, const ReaderLine& line,
                         const screen::Clock::LocalTime& at);

}  // namespace deepvaults
