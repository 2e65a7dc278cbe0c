#include "game/key_wait.h"

#include "screen/char_screen.h"

namespace deepvaults {

void take_typed_key(screen::CharScreen& screen) {
    if (!screen.read_key().empty()) return;  // one typed ahead ends the wait at once
    screen.say_waiting_for_key();
    while (screen.read_key().empty()) screen.idle(screen::kKeyPollMs);
}

void flush_and_wait_key(screen::CharScreen& screen) {
    screen.discard_typed_keys();
    take_typed_key(screen);
}

}  // namespace deepvaults
