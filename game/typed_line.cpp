/*
 * Turns one key code into an edit, then carries that edit out on the caller's string.
 */
#include "game/typed_line.h"

#include "screen/key_codes.h"

namespace deepvaults {

LineEdit line_edit_of(int code) {
    using namespace screen::key_code;
    if (code == kBackspace) return {LineEdit::Kind::erase};
    if (code == kEnter) return {LineEdit::Kind::end};
    if (code == kSpace || (code >= 'A' && code <= 'Z')) {
        return {LineEdit::Kind::add, static_cast<char>(code)};
    }
    // For 'g': 103 - 97 + 65 = 71, which is 'G'.
    if (code >= 'a' && code <= 'z')
        return {LineEdit::Kind::add, static_cast<char>(code - 'a' + 'A')};
    return {};
}

void apply_line_edit(std::string& line, int code) {
    const LineEdit edit = line_edit_of(code);
    if (edit.kind == LineEdit::Kind::add) line += edit.added;
    // pop_back on an empty string is undefined, so Backspace on an empty line does nothing.
    if (edit.kind == LineEdit::Kind::erase && !line.empty()) line.pop_back();
}

}  // namespace deepvaults
