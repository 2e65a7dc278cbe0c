#pragma once

// The terminal as ncurses drives it, behind a plain interface: curses.h declares a global
// `struct screen`, which clashes with the service's namespace, so only curses_terminal.cpp
// includes it.
#include <string>
#include <utility>
#include <vector>

#include "frontends/terminal/key_sequences.h"
#include "frontends/terminal/terminal_input.h"

namespace curses_io {

// What ncurses' key code `code` (KEY_UP, KEY_SLEFT, KEY_BTAB...) is: a key, a change of size,
// or Ignored. The modified keys a terminal description adds under extended names are looked up
// in `extended` (their codes, given out when the description is read).
Input input_of_curses_key(int code, const std::vector<std::pair<int, SpecialKey>>& extended = {});

// Long enough for an escape sequence to arrive whole over SSH, short enough that Escape alone
// feels immediate.
inline constexpr int kEscapeDelayMs = 25;

// The terminal on standard input and output, in the modes the game needs: keys one by one
// without echo, no flow control (Ctrl+S is a key, never a frozen screen), decoded keys, a short
// wait to tell Escape from an escape sequence. Ctrl+C, Ctrl+\ and Ctrl+Z keep their signals.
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
    bool lost() const { return lost_; }

    // Non-blocking: the next thing the terminal sent, or Kind::Nothing. Escape sequences
    // ncurses does not know are read whole (see EscapeSequenceReader): an unknown one is
    // Ignored, never its characters.
    Input read_input();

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
    // One thing as ncurses decodes it, waiting at most `wait_ms`.
    Input read_decoded(int wait_ms);
    // A palette index (0-15) as a curses colour; bright ones need a terminal of 16 colours.
    short curses_colour(int index) const;
    int colour_pair(int foreground, int background);

    bool started_ = false;
    bool lost_ = false;
    bool colours_ = false;
    int colour_count_ = 0;
    int next_pair_ = 1;
    int pairs_[16][16] = {};
    // Codes ncurses gave the modified cursor and editing keys of this terminal's description.
    std::vector<std::pair<int, SpecialKey>> extended_keys_;
    EscapeSequenceReader sequences_{kEscapeDelayMs};
};

}  // namespace curses_io
