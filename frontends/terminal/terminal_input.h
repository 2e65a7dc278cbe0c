#pragma once

// What the terminal front ends read from the terminal, before it becomes a key of the game's.
#include "screen/key_rules.h"

namespace terminal {

// One thing read from the terminal.
struct Input {
    enum class Kind {
        Nothing,       // nothing waits
        Character,     // a typed character: its Unicode code point in `value`
        Key,           // a key sent as an escape sequence: `key`
        Ignored,       // something of no key: a sequence, a report, a byte that is no character
        CursorReport,  // the terminal's answer to "where is the cursor": `row`, `column` (1-based)
    };
    Kind kind = Kind::Nothing;
    int value = 0;
    screen::NamedKey key = screen::NamedKey::Up;
    int row = 0;
    int column = 0;

    friend bool operator==(const Input&, const Input&) = default;
};

}  // namespace terminal
