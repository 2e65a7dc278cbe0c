#pragma once

// A terminal emulator's window on an X display of the test's, 80x30 cells without a border or
// a scroll bar, white on black as the game draws (so that cells a multiplexer leaves in the
// terminal's own colours look the same), running a command, and what its screenshots show of
// the title box.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "process.h"

namespace emulator_test {

// What is wrong with the title box's rows as a screenshot shows them: a corner out of place, a
// side that is not one glyph in one cell with two blanks within, ink right of the box, borders
// that differ. "" when nothing is; else what is, with the rows ("#" inked, "." blank).
std::string title_box_faults(const std::array<std::vector<bool>, 3>& rows);

class EmulatorWindow {
  public:
    // `emulator` is the emulator's command line up to the program it runs (xterm and urxvt
    // take the same options); `environment` changes the test's for it ("NAME=value", "-NAME").
    EmulatorWindow(const std::string& display, const std::vector<std::string>& emulator,
                   const std::vector<std::string>& environment, const std::string& command);

    // The inked cells of the title box's three rows, once the screen shows the box (its bottom
    // corner and the title's words), from the same screenshot, which is kept at `png`; nothing
    // if it does not show within 20 s.
    using BoxRows = std::array<std::vector<bool>, 3>;
    std::optional<BoxRows> wait_for_title_box(const std::string& png);
    // The rows of the last screenshot, for a failure message.
    const std::string& last_cells() const { return last_cells_; }

  private:
    std::string display_;
    std::string title_;
    std::string window_id_;
    std::string last_cells_;
    window_test::ChildProcess emulator_;
};

}  // namespace emulator_test
