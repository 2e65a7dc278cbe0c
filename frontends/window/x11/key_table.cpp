#include "frontends/window/x11/key_table.h"

#include <X11/keysym.h>

#include "screen/code_points.h"

namespace screen {

namespace {

struct KeysymName {
    unsigned long keysym;
    NamedKey key;
};

constexpr KeysymName kNamedKeysyms[] = {
    {XK_BackSpace, NamedKey::Backspace},
    {XK_Tab, NamedKey::Tab},
    {XK_ISO_Left_Tab, NamedKey::Tab},  // Shift+Tab
    {XK_KP_Tab, NamedKey::Tab},
    {XK_Return, NamedKey::Enter},
    {XK_KP_Enter, NamedKey::Enter},
    {XK_ISO_Enter, NamedKey::Enter},
    {XK_Escape, NamedKey::Escape},
    {XK_Up, NamedKey::Up},
    {XK_KP_Up, NamedKey::Up},
    {XK_Down, NamedKey::Down},
    {XK_KP_Down, NamedKey::Down},
    {XK_Left, NamedKey::Left},
    {XK_KP_Left, NamedKey::Left},
    {XK_Right, NamedKey::Right},
    {XK_KP_Right, NamedKey::Right},
    {XK_Home, NamedKey::Home},
    {XK_KP_Home, NamedKey::Home},
    {XK_End, NamedKey::End},
    {XK_KP_End, NamedKey::End},
    {XK_Prior, NamedKey::PageUp},
    {XK_KP_Prior, NamedKey::PageUp},
    {XK_Next, NamedKey::PageDown},
    {XK_KP_Next, NamedKey::PageDown},
    {XK_Insert, NamedKey::Insert},
    {XK_KP_Insert, NamedKey::Insert},
    {XK_Delete, NamedKey::Delete},
    {XK_KP_Delete, NamedKey::Delete},
    {XK_KP_Begin, NamedKey::KeypadCentre},
    {XK_F1, NamedKey::F1},
    {XK_F2, NamedKey::F2},
    {XK_F3, NamedKey::F3},
    {XK_F4, NamedKey::F4},
    {XK_F5, NamedKey::F5},
    {XK_F6, NamedKey::F6},
    {XK_F7, NamedKey::F7},
    {XK_F8, NamedKey::F8},
    {XK_F9, NamedKey::F9},
    {XK_F10, NamedKey::F10},
    {XK_F11, NamedKey::F11},
    {XK_F12, NamedKey::F12},
    {XK_Print, NamedKey::PrintScreen},
    {XK_Sys_Req, NamedKey::PrintScreen},  // Alt+Print
    {XK_Menu, NamedKey::Menu},
    {XK_Shift_L, NamedKey::ShiftLeft},
    {XK_Shift_R, NamedKey::ShiftRight},
    {XK_Control_L, NamedKey::CtrlLeft},
    {XK_Control_R, NamedKey::CtrlRight},
    {XK_Alt_L, NamedKey::AltLeft},
    {XK_Meta_L, NamedKey::AltLeft},
    {XK_Alt_R, NamedKey::AltRight},
    {XK_Meta_R, NamedKey::AltRight},
    {XK_ISO_Level3_Shift, NamedKey::AltRight},  // AltGr
    {XK_Mode_switch, NamedKey::AltRight},
    {XK_Super_L, NamedKey::SuperLeft},
    {XK_Super_R, NamedKey::SuperRight},
    {XK_Caps_Lock, NamedKey::CapsLock},
    {XK_Shift_Lock, NamedKey::CapsLock},
    {XK_Num_Lock, NamedKey::NumLock},
    {XK_Scroll_Lock, NamedKey::ScrollLock},
    {XK_Pause, NamedKey::Pause},
    {XK_Break, NamedKey::Pause},  // Ctrl+Pause
};

constexpr unsigned long kUnicodeKeysymBase = 0x01000000;

}  // namespace

std::optional<NamedKey> named_key_of_keysym(unsigned long keysym) {
    for (const auto& named : kNamedKeysyms) {
        if (named.keysym == keysym) return named.key;
    }
    return std::nullopt;
}

char32_t character_of_keysym(unsigned long keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
        return static_cast<char32_t>(keysym);
    }
    if (keysym >= kUnicodeKeysymBase + 0xA0 && keysym <= kUnicodeKeysymBase + 0x10FFFF) {
        return static_cast<char32_t>(keysym - kUnicodeKeysymBase);
    }
    // Keypad signs and digits sit 0xFF80 above their ASCII characters.
    if (keysym == XK_KP_Space) return U' ';
    if ((keysym >= XK_KP_Multiply && keysym <= XK_KP_9) || keysym == XK_KP_Equal) {
        return static_cast<char32_t>(keysym - 0xFF80);
    }
    if (keysym == XK_EuroSign) return U'\u20AC';
    return 0;
}

KeyEvent press_of_x_key(unsigned long keysym, std::string_view text) {
    if (const auto named = named_key_of_keysym(keysym)) return press_of_named_key(*named);
    if (const char32_t typed = only_character(text); typed != 0 && !is_control_character(typed)) {
        return press_of_character(typed);
    }
    if (const char32_t character = character_of_keysym(keysym); character != 0) {
        return press_of_character(character);
    }
    return press_of_unlisted_key(static_cast<unsigned>(keysym));
}

}  // namespace screen
