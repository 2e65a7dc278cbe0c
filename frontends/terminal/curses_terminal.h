#pragma once

// The terminal as ncurses drives it, behind a plain interface: curses.h declares a global
// `struct screen`, which clashes with the service's namespace, so only curses_terminal.cpp
// includes it.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "frontends/terminal/terminal_input.h"
#include "frontends/terminal/terminal_reader.h"

namespace curses_io {

// The terminal on standard input and output, in the modes the game needs: keys one by one
// without echo, no flow control (Ctrl+S is a key, never a frozen screen). ncurses only draws:
// the keys are read raw and decoded by the game's own TerminalReader (no keypad mode, no
// get_wch). Ctrl+C, Ctrl+\ and Ctrl+Z keep their signals.
class CursesTerminal {
  public:
    CursesTerminal() = default;
    ~CursesTerminal() { stop(); }
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    // Takes the terminal over; an error text when it cannot (unknown terminal type).
    std::string start();
    // Gives the terminal back exactly as it was: modes, screen, cursor. Safe to call twice.
    void stop();
    bool started() const { return started_; }

    int rows() const;
    int columns() const;
    int input_descriptor() const { return 0; }

    // Whether reading the terminal failed for good (EIO): it went away, or the game may no
    // longer read it (a background job whose terminal is not its own any more).
    bool lost() const { return reader_.lost(); }

    // Non-blocking: what the terminal sent, decoded (TerminalReader::read_inputs).
    bool read_inputs(const std::function<void(const Input&)>& take) {
        return reader_.read_inputs(take);
    }
    // How long to wait for input at most `most_ms`, and whether to read although none came:
    // a half-read sequence is given up when its time is up.
    int input_wait_ms(int most_ms) const { return reader_.wait_ms(most_ms); }
    bool input_held() const { return reader_.holds_anything(); }
    // The terminal's answer to "where is the cursor", waited for at most `wait`; other input
    // that comes meanwhile is kept (TerminalReader::wait_for_cursor_report).
    std::optional<Input> wait_for_cursor_report(std::chrono::milliseconds wait) {
        return reader_.wait_for_cursor_report(wait);
    }
    // After SIGWINCH: ncurses takes the terminal's new size.
    void follow_size_change();

    // Draws `count` characters from the 0-based cell (row, column) on, each one cell wide, in
    // palette colours (0-15) as the game draws them. Shown at the next `update`.
    void put(int row, int column, const wchar_t* text, int count, int foreground, int background);
    // Puts text in the terminal's normal colours (white on black once started).
    void put_plain(int row, int column, const std::string& text);
    // Blanks the whole terminal and redraws it all at the next `update`.
    void erase_all();
    void place_cursor(int row, int column);
    // Sends what changed to the terminal.
    void update();

  private:
    // A palette index (0-15) as a curses colour; bright ones need a terminal of 16 colours.
    short curses_colour(int index) const;
    int colour_pair(int foreground, int background);

    bool started_ = false;
    bool colours_ = false;
    int colour_count_ = 0;
    int next_pair_ = 1;
    int pairs_[16][16] = {};
    TerminalReader reader_{0};
};

}  // namespace curses_io
