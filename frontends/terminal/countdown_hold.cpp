#include "frontends/terminal/countdown_hold.h"

#include <algorithm>
#include <cmath>

namespace screen {

void CountdownHold::hear(const Notice& notice) {
    if (notice.kind != Notice::Kind::countdown || notice.width <= 0) return;
    const int row = notice.where.row;
    const int first = std::max(notice.where.column, 1);
    const int last = std::min(notice.where.column + notice.width - 1, kColumns);
    if (row < 1 || row > kRows || first > last) return;
    place_ = Place{row, first, last};
    step_heard_ = step_of(notice.seconds);
    heard_since_last_frame_ = true;
}

int CountdownHold::step_of(double seconds) {
    const long whole = std::max(0L, std::lround(seconds));
    if (whole >= 60) return static_cast<int>(whole / 60);
    return -1 - static_cast<int>(whole / 10);  // below every minute's step
}

bool CountdownHold::in_place(int row, int column) const {
    return place_ && row == place_->row && column >= place_->first_column &&
           column <= place_->last_column;
}

std::vector<Cell> CountdownHold::cells_in_place(const CellPage& page) const {
    const auto first =
        page.begin() + static_cast<std::ptrdiff_t>(cell_index(place_->row, place_->first_column));
    return {first, first + (place_->last_column - place_->first_column + 1)};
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
    const bool heard = heard_since_last_frame_;
    heard_since_last_frame_ = false;
    if (!place_) return;

    const std::vector<Cell> wanted = cells_in_place(frame.cells);
    const bool changed = wanted != last_wanted_;
    if (changed) {
        last_wanted_ = wanted;
        wanted_step_ = heard ? std::optional<int>(step_heard_) : std::nullopt;
    }

    bool hold = false;
    if (shown_valid && only_typing_changed(frame, shown, shown_cursor)) {
        hold = changed ? wanted_step_ && wanted_step_ == shown_step_ : holding_;
    }
    holding_ = hold;
    if (!hold) {
        shown_step_ = wanted_step_;
        return;
    }
    for (int column = place_->first_column; column <= place_->last_column; ++column) {
        const std::size_t at = cell_index(place_->row, column);
        frame.cells[at] = shown[at];
    }
}

}  // namespace screen
