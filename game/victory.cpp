#include "game/victory.h"

#include "game/full_screen_text.h"
#include "game/key_wait.h"
#include "screen/char_screen.h"
#include "world/victory_text.h"

namespace deepvaults {

void show_victory(screen::CharScreen& screen) {
    screen.set_color(15, 0);
    screen.clear_screen();
    print_screen_rows(screen, kVictoryRows);
    // No flush: the keys typed for the winning command still wait, so this ends at once.
    take_typed_key(screen, KeyAsked::not_by_the_screen);
    screen.end_with_prompt();
}

}  // namespace deepvaults
