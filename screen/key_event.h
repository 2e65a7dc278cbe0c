#pragma once

#include <string>

namespace screen {

// One key as a front end hands it over, already translated into the game's key codes: the code
// of the key (see key_codes.h), whether it went down or up, and for a press the typed-key entry
// it makes (empty when the key types nothing, and always for a release).
struct KeyEvent {
    int code = 0;
    bool pressed = true;
    std::string typed;
};

}  // namespace screen
