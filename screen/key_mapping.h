#pragma once

#include <array>
#include <string>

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

// What one event puts into the two queues: a key-hit code (0 for an event to ignore) and the
// typed-key entry (empty when the event types nothing).
struct KeyTranslation {
    int hit_code = 0;
    std::string typed;
};

// Turns window key events into key-hit codes and typed-key entries. It remembers the code of
// every key that is down, so a release is always the negated code of its press even when Shift
// changed in between.
class KeyMapper {
  public:
    KeyTranslation translate(const WindowKeyEvent& event);

  private:
    static constexpr int kIdentityCount = 1024;
    static int identity_of(const WindowKeyEvent& event);
    static KeyTranslation translate_press(const WindowKeyEvent& event);

    std::array<int, kIdentityCount> code_while_down_{};
};

}  // namespace screen
