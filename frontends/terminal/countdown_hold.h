#pragma once

#include <optional>
#include <vector>

#include "screen/frame.h"

namespace screen {

// The terminal's screen-reader mode: a terminal screen reader speaks whatever is written, so
// the countdown, which changes every second, would talk over every description. Held, its
// cells stay as last written until the minutes change (under a minute, until the next ten
// seconds), and nothing is written while the player thinks.
//
// The countdown stands where the game's command reader shows it, and the game says the time
// left whenever it changes. The countdown's cells are held only while the rest of the frame
// changes at most on the typing's rows; a new screen is drawn as it is.
class CountdownHold {
  public:
    // The time left the game said last.
    void time_left(int seconds) { step_heard_ = step_of(seconds); }

    // Before `frame` is drawn over what the terminal shows (`shown`, its cursor at
    // `shown_cursor`; `shown_valid` false when the whole terminal is drawn afresh): puts the
    // countdown's cells back as shown while they are held.
    void apply(Frame& frame, const CellPage& shown, CellPosition shown_cursor, bool shown_valid);

    // The step of the countdown that `seconds` belong to: its minutes, or under a minute its
    // ten seconds. A held countdown is written again when this changes.
    static int step_of(double seconds);

  private:
    struct Place {
        int row = 0;
        int first_column = 0;
        int last_column = 0;
    };

    bool in_place(int row, int column) const;
    std::vector<Cell> cells_in_place(const CellPage& page) const;
    bool only_typing_changed(const Frame& frame, const CellPage& shown,
                             CellPosition shown_cursor) const;

    // Row 2 from column 32: " [   120: 0  ]".
    static constexpr Place kPlace{2, 32, 45};
    int step_heard_ = 0;
    // The countdown's cells in the last frame, and the step they show.
    std::vector<Cell> last_wanted_;
    std::optional<int> wanted_step_;
    // The step the terminal shows, and whether newer cells are being held back.
    std::optional<int> shown_step_;
    bool holding_ = false;
};

}  // namespace screen
