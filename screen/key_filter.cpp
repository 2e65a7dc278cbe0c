/*
 * Sorts key events into those for the game and those the window keeps. Keys already taken are
 * settled first, then a running pause, and only then the shortcuts, so Alt+Enter during a pause
 * just ends it.
 */
#include "screen/key_filter.h"

#include <algorithm>

#include "screen/key_codes.h"

namespace screen {

bool KeyFilter::swallowing(int code) const {
    return std::find(swallowed_down_.begin(), swallowed_down_.end(), code) != swallowed_down_.end();
}

KeyVerdict KeyFilter::filter(const KeyEvent& key, bool alt_held) {
    if (key.code == 0) return {};  // nothing the queues take anyway
    const bool press = key.pressed;
    const int code = key.code;

    // A key the window took: with detectable auto-repeat its repeats are further presses.
    if (swallowing(code)) {
        if (!press) std::erase(swallowed_down_, code);
        return {.deliver = false};
    }
    // Cleared even while paused, so that a second press of Pause can end the pause.
    if (code == key_code::kPause && !press) pause_key_down_ = false;

    if (paused_) {
        if (!press) return {};
        if (code == key_code::kPause && pause_key_down_) return {.deliver = false};  // its repeat
        paused_ = false;
        swallowed_down_.push_back(code);
        return {.deliver = false, .pause_changed = true};
    }
    if (press && code == key_code::kEnter && alt_held) {
        swallowed_down_.push_back(code);
        return {.deliver = false, .toggle_full_screen = true};
    }
    // If another key ended the pause while Pause is still held, its repeats must not pause again.
    if (press && code == key_code::kPause && !pause_key_down_) {
        pause_key_down_ = true;
        paused_ = true;
        return {.pause_changed = true};
    }
    return {};
}

}  // namespace screen
