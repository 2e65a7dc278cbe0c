#pragma once

#include <vector>

#include "screen/key_event.h"

namespace screen {

// What a front end does with one key event before the game sees it.
struct KeyVerdict {
    bool deliver = true;              // the event goes on into the key queues
    bool toggle_full_screen = false;  // Alt+Enter was pressed
    bool pause_changed = false;       // the game was paused, or the pause ended
};

// The keys a front end (the desktop window, the web page) keeps for itself. The thread that
// delivers keys only.
//
// Alt+Enter switches full screen on and off: the Enter press, its repeats and its release never
// reach the game, while Alt passes as the modifier key it is. Pause holds the game until the
// next key press: the Pause press and release reach the key-hit queue as usual, but the press
// that ends the pause is the window's, and so are its repeats and its release. Releases of
// keys held before the pause pass meanwhile, so every press the game saw still gets its release.
class KeyFilter {
  public:
    // `alt_held`: Alt was down when the key went.
    KeyVerdict filter(const KeyEvent& key, bool alt_held);
    bool paused() const { return paused_; }

  private:
    bool swallowing(int code) const;

    bool paused_ = false;
    bool pause_key_down_ = false;
    std::vector<int> swallowed_down_;  // codes of held keys whose press the window took
};

}  // namespace screen
