/*
 * Makes typed lines comparable with fixed upper-case spellings: "  go north " becomes "GO NORTH",
 * and a line of spaces becomes empty.
 */
#include "world/command_text.h"

namespace deepvaults {

std::string normalise_command(std::string_view line) {
    std::string text(line);
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const auto last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

}  // namespace deepvaults
