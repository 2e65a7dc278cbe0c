#pragma once

// ncurses' key codes by their names, for tests that cannot include curses.h beside the
// screen service (curses.h declares a global `struct screen`).
#include <string_view>

namespace terminal_test {

// KEY_SLEFT for "KEY_SLEFT"...; -1 for a name it does not know.
int curses_key_code(std::string_view name);

}  // namespace terminal_test
