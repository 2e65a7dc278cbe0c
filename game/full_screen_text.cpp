#include "game/full_screen_text.h"

#include "game/key_wait.h"
#include "screen/char_screen.h"

namespace deepvaults {

void print_rows(screen::CharScreen& screen, std::span<const std::string_view> rows) {
    for (const std::string_view row : rows) {
        if (row.empty()) {
            screen.new_line();
        } else {
            screen.print_line(row);
        }
    }
}

void show_text_screen(screen::CharScreen& screen, const TextScreen& text) {
    screen.clear_screen();
    screen.print_line(text.heading_bar);
    print_rows(screen, text.lines);
    flush_and_wait_key(screen);
}

}  // namespace deepvaults
