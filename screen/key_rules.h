#pragma once

#include <string>

#include "screen/key_event.h"

namespace screen {

// Keys without a character of their own, by what they do rather than how a front end names
// them: each front end maps its own key names onto these (X keysyms, browser key names,
// terminal escape sequences).
enum class NamedKey {
    Backspace,
    Tab,
    Enter,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    KeypadCentre,  // keypad 5 without Num Lock
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    PrintScreen,
    Menu,
    ShiftLeft,
    ShiftRight,
    CtrlLeft,
    CtrlRight,
    AltLeft,
    AltRight,  // AltGr too
    SuperLeft,
    SuperRight,
    CapsLock,
    NumLock,
    ScrollLock,
    Pause,
};

// The press of a named key: its code and the typed entry it makes (none for modifiers and
// locks).
KeyEvent press_of_named_key(NamedKey key);

// The press of a key that types this character (a Unicode code point): printable ASCII is its
// own code and its own one-byte entry. Any other character is a key of some other keyboard:
// when the game's font has it, its code page 437 byte (128 to 255) is both its code and its
// entry; else its code is kCharacterBase + the code point and its entry "?", as the font would
// show it.
// Control characters are no key's character: they give code 0.
KeyEvent press_of_character(char32_t character);

// C0 and C1 controls and DEL (below 32, 127 to 159): what a front end's text holds when Ctrl
// made a letter a control, never a character a key types.
bool is_control_character(char32_t character);

// The press of a key that neither has a name above nor types a character (a dead accent key, a
// media key): kUnlistedKeyBase + a number the front end picks for it, below 65536. It types
// nothing.
KeyEvent press_of_unlisted_key(unsigned number);

// The code page 437 byte that shows this character, or 0 when the font has none (128-255 only:
// the bytes below 128 are ASCII or control pictures).
unsigned char code_page_437_byte(char32_t character);

}  // namespace screen
