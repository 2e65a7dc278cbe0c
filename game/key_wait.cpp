#include "game/key_wait.h"

#include "screen/char_screen.h"

namespace deepvaults {

namespace {
// Between polls the game sleeps; a key still shows within a frame.
constexpr int kKeyPollMs = 10;
}  // namespace

void flush_and_wait_key(screen::CharScreen& screen) {
    while (!screen.read_key().empty()) {
    }
    while (screen.read_key().empty()) screen.pause_ms(kKeyPollMs);
}

}  // namespace deepvaults
