#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "screen/frame.h"

namespace terminal {

// The newest frame and what of it the terminal does not show yet: the rows owed, and of each
// the columns from its first to its last cell that differ from what was put. Only those go to
// ncurses, so that it is not handed again, and made to compare, what the terminal already shows
// (at the prompt, two cells of the countdown a second).
class OwedCells {
  public:
    // Columns `first` to `last`, 1-based; none while first > last.
    struct Span {
        int first = screen::kColumns + 1;
        int last = 0;

        bool empty() const { return first > last; }
        friend bool operator==(const Span&, const Span&) = default;
    };

    // The first frame is owed whole; each later one where it differs from the one before, in
    // the rows it says it changed.
    void take(const screen::Frame& frame);
    // The terminal was blanked: every row is owed whole.
    void owe_all();
    // Everything owed was put.
    void paid();

    bool any_taken() const { return any_taken_; }
    const screen::Frame& newest() const { return *newest_; }
    // Bit r-1 for row r.
    std::uint32_t rows() const { return rows_; }
    Span span(int row) const { return spans_[static_cast<std::size_t>(row - 1)]; }

  private:
    std::unique_ptr<screen::Frame> newest_ = std::make_unique<screen::Frame>();
    bool any_taken_ = false;
    std::uint32_t rows_ = 0;
    std::array<Span, screen::kRows> spans_{};
};

}  // namespace terminal
