#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/key_event.h"

namespace web {

// What the game needs of one DOM keyboard event.
struct DomKeyEvent {
    std::string code;  // the physical key: "KeyA", "Enter", "NumpadEnter", "ShiftLeft"; may be ""
    std::string key;   // what it types, or its name: "a", "A", " ", "Enter", "ArrowUp", "Shift"
    bool pressed = true;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;

    // The modifiers as the bits of key_terms.h.
    int modifier_bits() const;
    void set_modifier_bits(int bits);
};

// Turns DOM key events into the game's key codes, the same codes the desktop window gives.
// `key` says what a press types, so a letter follows Shift, Caps Lock and the keyboard layout;
// `code` names the physical key, so its release gets the very code its press got even when
// Shift went up in between.
class DomKeyTable {
  public:
    screen::KeyEvent translate(const DomKeyEvent& event);
    // A press on its own, with no memory of earlier events.
    static screen::KeyEvent translate_press(const DomKeyEvent& event);

  private:
    std::map<std::string, int> code_while_down_;  // by physical key
};

// Whether the browser keeps this key for its own shortcut (Ctrl+W, Ctrl+T, Ctrl+R, F11, F12, ...)
// rather than the page taking it. Every other key the game knows is the page's alone: Space and
// the arrows must not scroll, Backspace must not go back, Tab must not move the focus.
bool browser_keeps(const DomKeyEvent& event);

// The terms of that rule, for the page, which needs them before the game has loaded: the DOM
// names of the keys the game knows besides the characters, and the keys the browser keeps
// whatever the game knows.
std::vector<std::string_view> dom_key_names();
std::span<const std::string_view> browser_key_names();

}  // namespace web
