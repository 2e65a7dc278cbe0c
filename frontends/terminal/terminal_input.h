#pragma once

// What the terminal front end reads from the terminal, before it becomes a key of the game's.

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
    BackTab,  // Shift+Tab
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

}  // namespace curses_io
