/*
 * Draws full pages of stored text and passes the same rows on as words, so the drawn page and its
 * wording come from one list.
 */
#include "game/full_screen_text.h"

#include <vector>

#include "game/key_wait.h"
#include "game/screen_words.h"
#include "screen/char_screen.h"

namespace deepvaults {

void print_screen_rows(screen::CharScreen& screen, std::span<const std::string_view> rows) {
    for (const std::string_view row : rows) {
        if (row.empty()) {
            screen.new_line();
        } else {
            screen.print_line(row);
        }
    }
    tell_screen_words(screen, words_of_rows(rows));
}

void show_text_screen(screen::CharScreen& screen, const TextScreen& text) {
    screen.clear_screen();
    // Heading and body go into one list because the words are told once per call, for the whole
    // page.
    std::vector<std::string_view> rows{text.heading_bar};
    rows.insert(rows.end(), text.lines.begin(), text.lines.end());
    print_screen_rows(screen, rows);
    flush_and_wait_key(screen, KeyAsked::not_by_the_screen);
}

}  // namespace deepvaults
