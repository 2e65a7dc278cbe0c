/*
 * Turns an X key symbol, and the text typed with it, into the game's key event. press_of_x_key
 * tries four sources in a fixed order: the table of named keys, the typed text, the character the
 * symbol stands for, and last the bare symbol number, so every symbol gives an event. Nothing here
 * keeps state. XKeySource passes an empty text for a release whose press it has no code for, and
 * then the symbol alone decides.
 */
#include "frontends/window/x11/key_table.h"

#include <X11/keysym.h>

namespace window::x11 {

namespace {

struct KeysymName {
    unsigned long keysym;
    screen::NamedKey key;
};

// Several symbols may share one key. Keypad symbols here are those sent without Num Lock; the
// keypad digits are not listed and become characters further down.
constexpr KeysymName kNamedKeysyms[] = {
    {XK_BackSpace, screen::NamedKey::Backspace},
    {XK_Tab, screen::NamedKey::Tab},
    {XK_ISO_Left_Tab, screen::NamedKey::Tab},  // Shift+Tab
    {XK_KP_Tab, screen::NamedKey::Tab},
    {XK_Return, screen::NamedKey::Enter},
    {XK_KP_Enter, screen::NamedKey::Enter},
    {XK_ISO_Enter, screen::NamedKey::Enter},
    {XK_Escape, screen::NamedKey::Escape},
    {XK_Up, screen::NamedKey::Up},
    {XK_KP_Up, screen::NamedKey::Up},
    {XK_Down, screen::NamedKey::Down},
    {XK_KP_Down, screen::NamedKey::Down},
    {XK_Left, screen::NamedKey::Left},
    {XK_KP_Left, screen::NamedKey::Left},
    {XK_Right, screen::NamedKey::Right},
    {XK_KP_Right, screen::NamedKey::Right},
    {XK_Home, screen::NamedKey::Home},
    {XK_KP_Home, screen::NamedKey::Home},
    {XK_End, screen::NamedKey::End},
    {XK_KP_End, screen::NamedKey::End},
    {XK_Prior, screen::NamedKey::PageUp},
    {XK_KP_Prior, screen::NamedKey::PageUp},
    {XK_Next, screen::NamedKey::PageDown},
    {XK_KP_Next, screen::NamedKey::PageDown},
    {XK_Insert, screen::NamedKey::Insert},
    {XK_KP_Insert, screen::NamedKey::Insert},
    {XK_Delete, screen::NamedKey::Delete},
    {XK_KP_Delete, screen::NamedKey::Delete},
    {XK_KP_Begin, screen::NamedKey::KeypadCentre},
    {XK_F1, screen::NamedKey::F1},
    {XK_F2, screen::NamedKey::F2},
    {XK_F3, screen::NamedKey::F3},
    {XK_F4, screen::NamedKey::F4},
    {XK_F5, screen::NamedKey::F5},
    {XK_F6, screen::NamedKey::F6},
    {XK_F7, screen::NamedKey::F7},
    {XK_F8, screen::NamedKey::F8},
    {XK_F9, screen::NamedKey::F9},
    {XK_F10, screen::NamedKey::F10},
    {XK_F11, screen::NamedKey::F11},
    {XK_F12, screen::NamedKey::F12},
    {XK_Print, screen::NamedKey::PrintScreen},
    {XK_Sys_Req, screen::NamedKey::PrintScreen},  // Alt+Print
    {XK_Menu, screen::NamedKey::Menu},
    {XK_Shift_L, screen::NamedKey::ShiftLeft},
    {XK_Shift_R, screen::NamedKey::ShiftRight},
    {XK_Control_L, screen::NamedKey::CtrlLeft},
    {XK_Control_R, screen::NamedKey::CtrlRight},
    {XK_Alt_L, screen::NamedKey::AltLeft},
    {XK_Meta_L, screen::NamedKey::AltLeft},
    {XK_Alt_R, screen::NamedKey::AltRight},
    {XK_Meta_R, screen::NamedKey::AltRight},
    {XK_ISO_Level3_Shift, screen::NamedKey::AltRight},  // AltGr
    {XK_Mode_switch, screen::NamedKey::AltRight},
    {XK_Super_L, screen::NamedKey::SuperLeft},
    {XK_Super_R, screen::NamedKey::SuperRight},
    {XK_Caps_Lock, screen::NamedKey::CapsLock},
    {XK_Shift_Lock, screen::NamedKey::CapsLock},
    {XK_Num_Lock, screen::NamedKey::NumLock},
    {XK_Scroll_Lock, screen::NamedKey::ScrollLock},
    {XK_Pause, screen::NamedKey::Pause},
    {XK_Break, screen::NamedKey::Pause},  // Ctrl+Pause
};

// X numbers a Unicode character's symbol as its code point plus this base: U+0416 is 0x01000416.
constexpr unsigned long kUnicodeKeysymBase = 0x01000000;

// The one character of a UTF-8 text, or 0 when it holds none or more than one.
char32_t single_character(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 1;
    char32_t c = lead;
    // The lead byte's high bits give the length and its low bits the top of the character. The
    // tests run from the highest down, so each needs only a lower bound.
    if (lead >= 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0x80) {
        // 0x80 to 0xBF only continue a character and cannot start one.
        return 0;
    }
    // Refuses both a cut-off character and a second one after the first, and keeps the loop's
    // reads inside the text.
    if (text.size() != length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // Each further byte adds six bits. For E2 82 AC: 0x2, then 0x82, then 0x20AC, the euro
        // sign.
        c = c << 6 | (byte(i) & 0x3F);
    }
    return c;
}

bool is_control(char32_t c) {
    // Covers the ASCII controls, DEL and the 0x80 to 0x9F controls.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

std::optional<screen::NamedKey> named_key_of_keysym(unsigned long keysym) {
    for (const auto& named : kNamedKeysyms) {
        if (named.keysym == keysym) return named.key;
    }
    return std::nullopt;
}

char32_t character_of_keysym(unsigned long keysym) {
    // In these ranges the symbol equals the Latin-1 code point; the gap between them holds control
    // codes.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
        return static_cast<char32_t>(keysym);
    }
    if (keysym >= kUnicodeKeysymBase + 0xA0 && keysym <= kUnicodeKeysymBase + 0x10FFFF) {
        return static_cast<char32_t>(keysym - kUnicodeKeysymBase);
    }
    // Keypad signs and digits sit 0xFF80 above their ASCII characters.
    if (keysym == XK_KP_Space) return U' ';
    // XK_KP_5 is 0xFFB5, less 0xFF80 gives 0x35, the character 5. The equals sign lies apart from
    // the range and needs its own test.
    if ((keysym >= XK_KP_Multiply && keysym <= XK_KP_9) || keysym == XK_KP_Equal) {
        return static_cast<char32_t>(keysym - 0xFF80);
    }
    if (keysym == XK_EuroSign) return U'\u20AC';
    return 0;
}

screen::KeyEvent press_of_x_key(unsigned long keysym, std::string_view text) {
    // Names come first because Enter, Tab, Escape and Backspace also type control characters.
    if (const auto named = named_key_of_keysym(keysym)) return screen::press_of_named_key(*named);
    // Text goes before the symbol because it holds what a dead accent or Compose sequence made.
    // Ctrl+M types 0x0D, which is refused here, so the symbol below gives the letter m and not
    // Enter.
    if (const char32_t typed = single_character(text); typed != 0 && !is_control(typed)) {
        return screen::press_of_character(typed);
    }
    if (const char32_t character = character_of_keysym(keysym); character != 0) {
        return screen::press_of_character(character);
    }
    // Reached by keys such as a dead accent, whose symbol is neither named nor a character.
    return screen::press_of_unlisted_key(static_cast<unsigned>(keysym));
}

}  // namespace window::x11
