/*
 * Accumulates the differences between successive frames until they are reported as put. take()
 * widens the owed spans and brings the stored frame up to date, paid() clears them, and owe_all()
 * marks everything again without touching that frame.
 */
#include "frontends/terminal/owed_cells.h"

#include <algorithm>

namespace terminal {

void OwedCells::take(const screen::Frame& frame) {
    if (!any_taken_) {
        *newest_ = frame;
        any_taken_ = true;
        owe_all();
        return;
    }
    // Only the rows the frame changed can differ from the one before.
    for (int row = 1; row <= screen::kRows; ++row) {
        if (!frame.row_changed(row)) continue;
        rows_ |= std::uint32_t{1} << (row - 1);
        const auto begin = static_cast<std::ptrdiff_t>(screen::cell_index(row, 1));
        const auto now = frame.cells.begin() + begin;
        const auto before = newest_->cells.begin() + begin;
        int first = 1;
        while (first <= screen::kColumns && now[first - 1] == before[first - 1]) ++first;
        // A row flagged as changed but identical stays in rows_ with the span it had, possibly an
        // empty one.
        if (first > screen::kColumns) continue;
        int last = screen::kColumns;
        while (now[last - 1] == before[last - 1]) --last;
        std::copy(now + (first - 1), now + last, before + (first - 1));
        Span& span = spans_[static_cast<std::size_t>(row - 1)];
        // Columns 10 to 12 still owed and a new change at 40 become 10 to 40.
        span.first = std::min(span.first, first);
        span.last = std::max(span.last, last);
    }
    newest_->cursor = frame.cursor;
    newest_->changed_rows = frame.changed_rows;
}

void OwedCells::owe_all() {
    rows_ = screen::kAllRows;
    spans_.fill({1, screen::kColumns});
}

void OwedCells::paid() {
    rows_ = 0;
    spans_.fill({});
}

}  // namespace terminal
