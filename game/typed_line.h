#pragma once

#include <string>

namespace deepvaults {

// What a key press does to the command line being typed: a letter or a space goes on the end,
// letters in capitals; Backspace takes the last character off; Enter ends the line. Every other
// key leaves it. The page's command field follows the same rule (written into its page_terms.js
// by tools/write_page_terms.cpp).
struct LineEdit {
    enum class Kind { none, add, erase, end };
    Kind kind = Kind::none;
    char added = 0;  // what `add` puts on the line
};

LineEdit line_edit_of(int code);

// The line after a press of `code` (Enter leaves it: the reader takes it as it is).
void apply_line_edit(std::string& line, int code);

}  // namespace deepvaults
