#pragma once

// What the terminal front ends read from the terminal, before it becomes a key of the game's.

namespace terminal {

// Keys the terminal sends as escape sequences (TerminalDecoder reads them).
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
        Nothing,       // nothing waits
        Character,     // a typed character: its Unicode code point in `value`
        Key,           // a decoded key: `key`, and for a function key its number in `value`
        Ignored,       // something of no key: a sequence, a report, a byte that is no character
        CursorReport,  // the terminal's answer to "where is the cursor": `row`, `column` (1-based)
    };
    Kind kind = Kind::Nothing;
    int value = 0;
    SpecialKey key = SpecialKey::Up;
    int row = 0;
    int column = 0;

    friend bool operator==(const Input&, const Input&) = default;
};

}  // namespace terminal
