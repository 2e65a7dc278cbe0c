/*
 * Draws the page and presents it before the end prompt, which leaves by exception rather than
 * returning.
 */
#include "game/game_over.h"

#include "game/full_screen_text.h"
#include "screen/char_screen.h"
#include "world/game_over_text.h"

namespace deepvaults {

void show_game_over(screen::CharScreen& screen) {
    screen.clear_screen();
    print_screen_rows(screen, kGameOverRows);
    screen.show_frame();
    screen.end_with_prompt();
}

}  // namespace deepvaults
