#pragma once

#include "frontends/terminal/terminal_input.h"
#include "screen/key_event.h"

namespace terminal {

// What a key read from the terminal is to the game: the press with the desktop's codes (code 0
// for something to ignore). A terminal reports no releases and no modifier keys alone, so the
// front end makes each release itself.
screen::KeyEvent translate_terminal_key(const terminal::Input& input);

}  // namespace terminal
