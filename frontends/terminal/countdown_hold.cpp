/*
 * Holds back countdown redraws while only the typed line changes, by putting the cells already on
 * show back into the frame until the countdown reaches another step. The choice rests on the cells
 * wanted, the step heard for them and the step on show; a frame with other changes goes through
 * untouched.
 */
#include "frontends/terminal/countdown_hold.h"

#include <algorithm>
#include <cmath>

namespace screen {

// 125 s gives 2, 59.6 s rounds to 60 and gives 1, 59 s gives -6, 9 s or less gives -1.
int CountdownHold::step_of(double seconds) {
    const long whole = std::max(0L, std::lround(seconds));
    if (whole >= 60) return static_cast<int>(whole / 60);
    return -1 - static_cast<int>(whole / 10);  // below every minute's step
}

bool CountdownHold::in_place(int row, int column) const {
    return row == kPlace.row && column >= kPlace.first_column && column <= kPlace.last_column;
}

std::vector<Cell> CountdownHold::cells_in_place(const CellPage& page) const {
    const auto first =
        page.begin() + static_cast<std::ptrdiff_t>(cell_index(kPlace.row, kPlace.first_column));
    return {first, first + (kPlace.last_column - kPlace.first_column + 1)};
}

bool CountdownHold::only_typing_changed(const Frame& frame, const CellPage& shown,
                                        CellPosition shown_cursor) const {
    for (int row = 1; row <= kRows; ++row) {
        // The typed line, where the cursor was and where it is now (a line that wraps).
        if (row == frame.cursor.row || row == shown_cursor.row) continue;
        for (int column = 1; column <= kColumns; ++column) {
            const std::size_t at = cell_index(row, column);
            if (frame.cells[at] != shown[at] && !in_place(row, column)) return false;
        }
    }
    return true;
}

void CountdownHold::apply(Frame& frame, const CellPage& shown, CellPosition shown_cursor,
                          bool shown_valid) {
    // Copied before a hold overwrites the frame, so the next call compares with what was wanted,
    // not with what was shown.
    const std::vector<Cell> wanted = cells_in_place(frame.cells);
    const bool changed = wanted != last_wanted_;
    if (changed) {
        last_wanted_ = wanted;
        wanted_step_ = step_heard_;
    }

    bool hold = false;
    if (shown_valid && only_typing_changed(frame, shown, shown_cursor)) {
        // Changed cells are held only within the step on show; unchanged ones repeat the last
        // decision, so a held countdown stays held.
        hold = changed ? wanted_step_ && wanted_step_ == shown_step_ : holding_;
    }
    holding_ = hold;
    if (!hold) {
        shown_step_ = wanted_step_;
        return;
    }
    for (int column = kPlace.first_column; column <= kPlace.last_column; ++column) {
        const std::size_t at = cell_index(kPlace.row, column);
        frame.cells[at] = shown[at];
    }
}

}  // namespace screen
