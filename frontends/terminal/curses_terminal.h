#pragma once

// The terminal as ncurses drives it, behind a plain interface: curses.h declares a global
// `struct screen`, which clashes with the service's namespace, so only curses_terminal.cpp
// includes it.
#include <termios.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "frontends/terminal/terminal_output.h"

namespace terminal {

// The terminal on standard input and output, in the modes the game needs: keys one by one
// without echo, no flow control (Ctrl+S is a key, never a frozen screen). ncurses only draws:
// the front end reads the keys raw with the game's own TerminalReader (no keypad mode, no
// get_wch). Ctrl+C, Ctrl+\ and Ctrl+Z keep their signals.
//
// ncurses never writes to the terminal itself: its output goes into a file in memory, and each
// update's bytes go on to the terminal through a TerminalOutput, which never blocks. While the
// terminal has not taken them all, the caller leaves ncurses alone (no update), so that what
// ncurses believes is on the screen and what the terminal gets stay the same. The terminal's
// modes are set here, on standard input, since ncurses cannot set them through that file.
//
// ncurses is told the terminal's size, but never more than the game draws (`start`'s largest):
// a terminal may claim any size, up to 65535x65535, and ncurses would keep every cell of it.
class CursesTerminal {
  public:
    CursesTerminal() = default;
    ~CursesTerminal() { stop(); }
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    // Takes the terminal over, drawing in at most `most_rows` x `most_columns`; an error text
    // when it cannot (an unknown terminal type, one that cannot place its cursor). The caller
    // has its own SIGWINCH and SIGTSTP handlers in place first, so that ncurses sets none.
    std::string start(int most_rows, int most_columns);
    // Gives the terminal back as it was: modes, screen, cursor, after what it still had to
    // take, waiting at most terminal::kRestoreWait for a terminal that does not read. Safe to
    // call twice.
    void stop();
    bool started() const { return started_; }

    // The area ncurses draws in: the terminal's size, at most the largest asked for, and all
    // of that when the terminal does not say its size (0x0).
    int rows() const;
    int columns() const;
    // The size the terminal claims, 0 where it says none.
    int claimed_rows() const { return claimed_rows_; }
    int claimed_columns() const { return claimed_columns_; }
    // Asks the terminal its size again (after SIGWINCH) and gives ncurses the area it draws in.
    void fit_to_claimed_size();

    // Bytes of an update the terminal has not taken yet: nothing is to be drawn meanwhile.
    bool output_pending() const { return output_.pending(); }
    int output_descriptor() const { return output_.descriptor(); }
    // Sends on what waits, as far as the terminal takes it now.
    void flush_output() { output_.flush(); }
    // A write to the terminal failed for good: it is gone.
    bool output_lost() const { return output_.lost(); }

    // Ctrl+Z: the terminal given back as at `stop`, until `resume`, which sets the game's modes
    // again and has the next update draw everything anew (also after a SIGCONT from outside).
    void suspend();
    void resume();

    // Whether the terminal's keys come as single bytes of an 8-bit codeset, not UTF-8 (the
    // locale `start` chose): TerminalReader::read_single_bytes.
    bool keys_in_single_bytes() const { return keys_in_single_bytes_; }

    // Draws `count` characters from the 0-based cell (row, column) on, each one cell wide, in
    // palette colours (0-15) as the game draws them. Shown at the next `update`.
    void put(int row, int column, const wchar_t* text, int count, int foreground, int background);
    // Puts text in the terminal's normal colours (white on black once started).
    void put_plain(int row, int column, const std::string& text);
    // Blanks the whole terminal and redraws it all at the next `update`.
    void erase_all();
    void place_cursor(int row, int column);
    // Sends what changed to the terminal; nothing while an update's bytes are still pending.
    void update();

  private:
    // A palette index (0-15) as a curses colour; bright ones need a terminal of 16 colours.
    short curses_colour(int index) const;
    int colour_pair(int foreground, int background);
    void set_game_modes();
    // Hands what ncurses wrote since the last time on to the terminal.
    void send_written();
    // Gives the terminal its own state back (scrolling region, screen, cursor, keypad), within
    // `most`, then its modes.
    void give_back(std::chrono::milliseconds most);
    void release_written();
    void ask_claimed_size();

    bool started_ = false;
    bool suspended_ = false;
    int most_rows_ = 0;
    int most_columns_ = 0;
    int claimed_rows_ = 0;
    int claimed_columns_ = 0;
    termios saved_modes_{};
    bool modes_saved_ = false;
    // ncurses' output: a file in memory, emptied into `output_` after each update, through
    // `written_bytes_`, kept so that each update needs no new buffer.
    int written_descriptor_ = -1;
    std::FILE* written_ = nullptr;
    std::string written_bytes_;
    terminal::TerminalOutput output_;
    bool colours_ = false;
    int colour_count_ = 0;
    int next_pair_ = 1;
    int pairs_[16][16] = {};
    bool keys_in_single_bytes_ = false;
};

}  // namespace terminal
