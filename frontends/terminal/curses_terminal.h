#pragma once

// The terminal as ncurses drives it, behind a plain interface: curses.h declares a global
// `struct screen`, which clashes with the service's namespace, so only curses_terminal.cpp
// includes it.
#include <string>

namespace curses_io {

// Keys ncurses decodes from the terminal's escape sequences.
enum class SpecialKey {
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Backspace,
    Enter,
    KeypadCenter,
    Function,  // F1 to F12, the number in `Input::value`
};

// One thing read from the terminal.
struct Input {
    enum class Kind {
        Nothing,    // nothing waits
        Character,  // a typed character: its Unicode code point in `value`
        Key,        // a decoded key: `key`, and for a function key its number in `value`
        Resize,     // the terminal changed size
        Ignored,    // a key the game has no code for
    };
    Kind kind = Kind::Nothing;
    int value = 0;
    SpecialKey key = SpecialKey::Up;
};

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

    // Non-blocking: the next thing the terminal sent, or Kind::Nothing.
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
    // A palette index (0-15) as a curses colour; bright ones need a terminal of 16 colours.
    short curses_colour(int index) const;
    int colour_pair(int foreground, int background);

    bool started_ = false;
    bool colours_ = false;
    int colour_count_ = 0;
    int next_pair_ = 1;
    int pairs_[16][16] = {};
};

}  // namespace curses_io
