#pragma once

#include <span>
#include <string_view>

#include "world/text_screen.h"

namespace screen {
class CharScreen;
}

namespace deepvaults {

// Clears the screen, prints the text and waits for one newly typed key.
void show_text_screen(screen::CharScreen& screen, const TextScreen& text);

// Prints a whole screen's stored rows from the cursor, one row each (an empty text is an empty
// row), and tells the front ends the words of the screen. Every full-screen text is drawn by
// one call of it.
void print_screen_rows(screen::CharScreen& screen, std::span<const std::string_view> rows);

}  // namespace deepvaults
