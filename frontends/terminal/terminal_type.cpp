#include "frontends/terminal/terminal_type.h"

// term.h defines macros named after every capability (lines, columns...): kept to this file.
#include <curses.h>
#include <term.h>

namespace terminal {

bool terminal_type_known(int descriptor) {
    // newterm with a type it cannot find keeps memory it never gives back; setupterm does not.
    int error = 0;
    if (setupterm(nullptr, descriptor, &error) != OK) return false;
    del_curterm(cur_term);
    return true;
}

std::string printable_terminal_type(const std::string& type, std::size_t most) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : type) {
        if (shown.size() >= most) return shown + "...";
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\' && byte != '"') {
            shown += c;
        } else {
            shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
        }
    }
    return shown;
}

}  // namespace terminal
