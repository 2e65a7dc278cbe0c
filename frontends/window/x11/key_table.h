#pragma once

#include <optional>
#include <string_view>

#include "screen/key_event.h"
#include "screen/key_rules.h"

namespace window::x11 {

// What an X key symbol stands for, when it names a key of the game's table.
std::optional<screen::NamedKey> named_key_of_keysym(unsigned long keysym);

// The character an X key symbol types, before Ctrl changes it (Latin-1 and Unicode key symbols,
// keypad digits and signs), or 0.
char32_t character_of_keysym(unsigned long keysym);

// The press of a key: `keysym` is what the key is with Shift, the lock keys and AltGr applied,
// `text` what the input method says it typed (UTF-8; empty when it typed nothing). A named key
// is that key whatever modifier is held; else the key is the character it typed, so a dead
// accent and a letter give the accented letter; when Ctrl made the text a control character
// (Ctrl+3 is Escape to X), the key is the character of its key symbol.
screen::KeyEvent press_of_x_key(unsigned long keysym, std::string_view text);

}  // namespace window::x11
