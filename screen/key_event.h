#pragma once

#include <cstdint>
#include <string>

namespace screen {

// One key as a front end hands it over, already translated into the game's key codes: the code
// of the key (see key_codes.h), whether it went down or up, for a press the typed-key entry it
// makes (empty when the key types nothing, and always for a release), and the moment it reached
// the front end on the game's pacing clock (KeyboardInput::now_ms), so that the pass that takes
// it is the one that would have, however long the game slept meanwhile (the Pause key held it).
struct KeyEvent {
    int code = 0;
    bool pressed = true;
    std::string typed;
    std::int64_t arrived_ms = kUnstamped;

    // Not stamped by the front end: the keyboard stamps it as it takes it.
    static constexpr std::int64_t kUnstamped = -1;
};

}  // namespace screen
