#pragma once

#include <string>

#include "screen/cell_page.h"

namespace screen {

// What the game says beside its cells, for a front end that needs more than a picture: the
// words of a screen for a screen reader, the countdown as a number, a state to come back to.
// A front end takes what it has a use for and ignores the rest; the game never depends on it.
struct Notice {
    enum class Kind {
        // A new screen is complete: `text` holds its words in reading order, one line per
        // line, without the rows that are only decoration.
        screen_words,
        // The line being typed changed: `text` is the line as the screen shows it.
        typed_line,
        // The countdown shows `seconds` left, in the `width` cells from `where`.
        countdown,
        // `text` is what a front end may keep to go on with this game later; empty once there
        // is nothing to go on with (the game has ended).
        resume_state,
    };

    Kind kind = Kind::screen_words;
    std::string text;
    double seconds = 0;
    CellPosition where{};
    int width = 0;
};

}  // namespace screen
