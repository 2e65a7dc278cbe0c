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

// Prints stored rows from the cursor, one row each; an empty text is an empty row.
void print_rows(screen::CharScreen& screen, std::span<const std::string_view> rows);

}  // namespace deepvaults
