/*
 * Builds the text byte by byte; a backslash is escaped too, as \x5c, so input that already spells
 * \x0a stays distinct from a real newline.
 */
#include <cstdio>

#include "fuzz/checks/fuzz_checks.h"

namespace deepvaults::fuzz {

std::string shown(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127 && byte != '\\') {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out;
}

}  // namespace deepvaults::fuzz
