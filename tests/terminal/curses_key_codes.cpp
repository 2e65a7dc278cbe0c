/*
 * Turns the spelling of a curses key macro into its number by a linear search of a fixed table, so
 * the numbers are those of the curses.h it is built with.
 */
#include "curses_key_codes.h"

#include <curses.h>

namespace terminal_test {

int curses_key_code(std::string_view name) {
    struct Named {
        std::string_view name;
        int code;
    };
    // KEY_F takes an argument, so its entry matches the literal text "KEY_F(14)"; "KEY_F(13)"
    // gives -1.
    static constexpr Named kCodes[] = {
        {"KEY_UP", KEY_UP},
        {"KEY_SR", KEY_SR},
        {"KEY_SF", KEY_SF},
        {"KEY_SLEFT", KEY_SLEFT},
        {"KEY_SRIGHT", KEY_SRIGHT},
        {"KEY_SHOME", KEY_SHOME},
        {"KEY_SEND", KEY_SEND},
        {"KEY_SIC", KEY_SIC},
        {"KEY_SDC", KEY_SDC},
        {"KEY_SNEXT", KEY_SNEXT},
        {"KEY_SPREVIOUS", KEY_SPREVIOUS},
        {"KEY_BTAB", KEY_BTAB},
        {"KEY_F(14)", KEY_F(14)},
        {"KEY_RESIZE", KEY_RESIZE},
        {"KEY_MOUSE", KEY_MOUSE},
    };
    for (const Named& named : kCodes) {
        if (named.name == name) return named.code;
    }
    return -1;
}

}  // namespace terminal_test
