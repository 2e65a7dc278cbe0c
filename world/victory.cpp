#include "world/victory.h"

#include "screen/char_screen.h"
#include "world/text_screen.h"
#include "world/victory_text.h"

namespace deepvaults {

namespace {
constexpr int kKeyPollMs = 10;
}

void show_victory(screen::CharScreen& screen) {
    screen.set_color(15, 0);
    screen.clear_screen();
    print_rows(screen, kVictoryRows);
    // No flush: the keys typed for the winning command still wait, so this ends at once.
    while (screen.read_key().empty()) screen.pause_ms(kKeyPollMs);
    screen.end_with_prompt();
}

}  // namespace deepvaults
