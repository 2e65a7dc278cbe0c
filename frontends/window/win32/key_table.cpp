#include "frontends/window/win32/key_table.h"

#include <windows.h>

#include "screen/code_points.h"

namespace screen {

namespace {

struct VirtualKeyName {
    unsigned virtual_key;
    NamedKey key;
};

// Keys whose name does not hang on the extended bit or the scan code.
constexpr VirtualKeyName kNamedVirtualKeys[] = {
    {VK_BACK, NamedKey::Backspace},
    {VK_TAB, NamedKey::Tab},
    {VK_RETURN, NamedKey::Enter},  // the keypad's Enter too
    {VK_ESCAPE, NamedKey::Escape},
    {VK_UP, NamedKey::Up},
    {VK_DOWN, NamedKey::Down},
    {VK_LEFT, NamedKey::Left},
    {VK_RIGHT, NamedKey::Right},
    {VK_HOME, NamedKey::Home},
    {VK_END, NamedKey::End},
    {VK_PRIOR, NamedKey::PageUp},
    {VK_NEXT, NamedKey::PageDown},
    {VK_INSERT, NamedKey::Insert},
    {VK_DELETE, NamedKey::Delete},
    {VK_CLEAR, NamedKey::KeypadCentre},  // keypad 5 without Num Lock
    {VK_F1, NamedKey::F1},
    {VK_F2, NamedKey::F2},
    {VK_F3, NamedKey::F3},
    {VK_F4, NamedKey::F4},
    {VK_F5, NamedKey::F5},
    {VK_F6, NamedKey::F6},
    {VK_F7, NamedKey::F7},
    {VK_F8, NamedKey::F8},
    {VK_F9, NamedKey::F9},
    {VK_F10, NamedKey::F10},
    {VK_F11, NamedKey::F11},
    {VK_F12, NamedKey::F12},
    {VK_SNAPSHOT, NamedKey::PrintScreen},
    {VK_APPS, NamedKey::Menu},
    {VK_LSHIFT, NamedKey::ShiftLeft},
    {VK_RSHIFT, NamedKey::ShiftRight},
    {VK_LCONTROL, NamedKey::CtrlLeft},
    {VK_RCONTROL, NamedKey::CtrlRight},
    {VK_LMENU, NamedKey::AltLeft},
    {VK_RMENU, NamedKey::AltRight},  // AltGr too
    {VK_LWIN, NamedKey::SuperLeft},
    {VK_RWIN, NamedKey::SuperRight},
    {VK_CAPITAL, NamedKey::CapsLock},
    {VK_NUMLOCK, NamedKey::NumLock},
    {VK_SCROLL, NamedKey::ScrollLock},
    {VK_PAUSE, NamedKey::Pause},
    {VK_CANCEL, NamedKey::Pause},  // Ctrl+Pause
};

}  // namespace

std::optional<NamedKey> named_key_of_virtual_key(unsigned virtual_key, bool extended,
                                                 bool right_shift) {
    // Windows reports the modifiers without their side: the side is in the key message.
    if (virtual_key == VK_SHIFT) virtual_key = right_shift ? VK_RSHIFT : VK_LSHIFT;
    if (virtual_key == VK_CONTROL) virtual_key = extended ? VK_RCONTROL : VK_LCONTROL;
    if (virtual_key == VK_MENU) virtual_key = extended ? VK_RMENU : VK_LMENU;
    for (const auto& named : kNamedVirtualKeys) {
        if (named.virtual_key == virtual_key) return named.key;
    }
    return std::nullopt;
}

KeyEvent press_of_win32_key(unsigned virtual_key, bool extended, bool right_shift,
                            std::u16string_view text, char32_t unmodified) {
    if (const auto named = named_key_of_virtual_key(virtual_key, extended, right_shift)) {
        return press_of_named_key(*named);
    }
    if (const char32_t typed = only_character(text); typed != 0 && !is_control_character(typed)) {
        return press_of_character(typed);
    }
    if (unmodified != 0 && !is_control_character(unmodified)) return press_of_character(unmodified);
    return press_of_unlisted_key(virtual_key);
}

}  // namespace screen
