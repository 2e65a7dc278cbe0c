#include "game/key_wait.h"

#include "screen/char_screen.h"

namespace deepvaults {

void take_typed_key(screen::CharScreen& screen, KeyAsked asked) {
    if (!screen.read_key().empty()) return;  // one typed ahead ends the wait at once
    screen.say_waiting_for_key(asked == KeyAsked::by_the_screen);
    while (screen.read_key().empty()) screen.idle_for_key();
}

void flush_and_wait_key(screen::CharScreen& screen, KeyAsked asked) {
    screen.discard_typed_keys();
    take_typed_key(screen, asked);
}

}  // namespace deepvaults
