#pragma once

#include <optional>
#include <string_view>

#include "screen/key_event.h"
#include "screen/key_rules.h"

namespace window::win32 {

// What a Windows virtual key stands for, when it names a key of the game's table. `extended`
// (bit 24 of the key message) tells the right Ctrl and Alt and the keys beside the keypad from
// their twins; `right_shift`: the right Shift key's scan code.
std::optional<screen::NamedKey> named_key_of_virtual_key(unsigned virtual_key, bool extended,
                                                         bool right_shift);

// The press of a key: `text` what Windows says it typed (UTF-16 from WM_CHAR and WM_SYSCHAR;
// empty when it typed nothing), `unmodified` the character the key types without Ctrl and Alt,
// or 0. A named key is that key whatever modifier is held; else the key is the character it
// typed, so a dead accent and a letter give the accented letter and AltGr gives what it types;
// when Ctrl made the text a control character (Ctrl+A is 1 to Windows) or none, the key is its
// unmodified character; a key with neither is a key of no character.
screen::KeyEvent press_of_win32_key(unsigned virtual_key, bool extended, bool right_shift,
                                    std::u16string_view text, char32_t unmodified);

}  // namespace window::win32
