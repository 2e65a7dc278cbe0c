#pragma once

#include <span>
#include <string_view>

namespace screen {
class CharScreen;
}

namespace deepvaults {

// A full-screen text: its heading bar on row 1 and its lines below.
struct TextScreen {
    std::string_view heading_bar;
    std::span<const std::string_view> lines;
};

// Clears the screen, prints the text and waits for one newly typed key.
void show_text_screen(screen::CharScreen& screen, const TextScreen& text);

// Prints stored rows from the cursor, one row each; an empty text is an empty row.
void print_rows(screen::CharScreen& screen, std::span<const std::string_view> rows);

}  // namespace deepvaults
