#pragma once

#include <cstdint>

#include "screen/cell_page.h"

namespace screen {

// What the game pushes to a front end: the cells to show, where a front end with a text
// cursor puts it (screen readers and braille displays follow it): after the typed text while a
// command is typed, else the game's own cursor; and which rows differ from the frame before.
struct Frame {
    CellPage cells{};
    CellPosition cursor{};
    // Bit r-1 stands for row r: set when the row differs from the previous frame (every row in
    // the first frame).
    std::uint32_t changed_rows = 0;

    bool row_changed(int row) const { return ((changed_rows >> (row - 1)) & 1u) != 0; }

    // The same picture and cursor, whatever changed on the way there.
    friend bool operator==(const Frame& a, const Frame& b) {
        return a.cells == b.cells && a.cursor == b.cursor;
    }
};

// Whether the game goes on at once after pushing a frame, or only once the screen shows it: the
// first frame the game presents itself, leaving automatic presentation, must be on screen before
// the game goes on, even when it repeats the frame before.
enum class FrameWait { none, until_on_screen };

// Every row of the screen, as `changed_rows` says it.
inline constexpr std::uint32_t kAllRows = (std::uint32_t{1} << kRows) - 1;

}  // namespace screen
