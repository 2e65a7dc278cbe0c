#pragma once

#include "screen/cell_page.h"

namespace screen {

// What the game pushes to a front end: the cells to show, and where a front end with a text
// cursor puts it (screen readers and braille displays follow it): after the typed text while a
// command is typed, else the game's own cursor.
struct Frame {
    CellPage cells{};
    CellPosition cursor{};

    friend bool operator==(const Frame&, const Frame&) = default;
};

}  // namespace screen
