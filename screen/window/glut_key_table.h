#pragma once

#include <array>
#include <string>

#include "screen/key_event.h"

namespace screen {

// A key event as the window reports it, before it becomes a key-hit code.
struct WindowKeyEvent {
    enum class Kind {
        Character,  // a GLUT character key: the byte GLUT delivered (Ctrl+letter arrives as 1-26)
        Special,    // a GLUT special key: the GLUT_KEY_* value
        Lock,       // a key GLUT does not report, read from the X events: a LockKey value
    };
    Kind kind = Kind::Character;
    int value = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool pressed = true;
};

// Keys the window reads from its own X events because GLUT is silent about them.
enum class LockKey { CapsLock = 1, ScrollLock, Pause, PrintScreen, Menu };

// Turns the window's key events into the game's key events (code 0 for an event to ignore).
// It remembers the code of every key that is down, so a release always carries the code of its
// press even when Shift changed in between. Window thread only.
class GlutKeyTable {
  public:
    KeyEvent translate(const WindowKeyEvent& event);

  private:
    static constexpr int kIdentityCount = 1024;
    static int identity_of(const WindowKeyEvent& event);
    static KeyEvent translate_press(const WindowKeyEvent& event);

    std::array<int, kIdentityCount> code_while_down_{};
};

}  // namespace screen
