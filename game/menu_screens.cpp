#include "game/menu_screens.h"

#include "game/full_screen_text.h"
#include "game/key_wait.h"
#include "game/resume.h"
#include "screen/char_screen.h"
#include "world/game_state.h"
#include "world/menu_texts.h"

namespace deepvaults {

void show_farewell(screen::CharScreen& screen) {
    screen.clear_screen();
    print_rows(screen, kFarewellRows);
    tell_game_ended(screen);
    screen.end_with_prompt();
}

void show_help(screen::CharScreen& screen) {
    screen.clear_screen();
    screen.new_line();
    screen.print_line(kRule79);
    print_rows(screen, kHelpRows);
    screen.print_line(kRule79);
    screen.new_line();
    screen.print_line(kPressAnyKey);
    // The first press of any key only ends the pause; the flush then throws its key away, so
    // a second, typing key is needed to leave.
    screen.wait_key();
    flush_and_wait_key(screen);
}

void show_inventory(const GameState& state, screen::CharScreen& screen) {
    screen.clear_screen();
    screen.print_line(kInventoryHeading);
    screen.new_line();
    if (state.carries_lantern()) screen.print_line(kLanternItem);
    if (state.carries_orb()) screen.print_line(kOrbItem);
    screen.new_line();
    screen.print_line(kPressAnyKey);
    flush_and_wait_key(screen);
}

}  // namespace deepvaults
