/*
 * Turns one Windows key press into the game's key event. `press_of_win32_key` tries the sources
 * from the surest to the vaguest: a named key, the character the press typed, the character the
 * key types without modifiers, and last the bare virtual key code. The name lookup first settles
 * which side a modifier is on, then searches a fixed table. Nothing is remembered between presses.
 */
#include "frontends/window/win32/key_table.h"

#include <windows.h>

namespace window::win32 {

namespace {

struct VirtualKeyName {
    unsigned virtual_key;
    screen::NamedKey key;
};

// Keys whose name does not hang on the extended bit or the scan code.
constexpr VirtualKeyName kNamedVirtualKeys[] = {
    {VK_BACK, screen::NamedKey::Backspace},
    {VK_TAB, screen::NamedKey::Tab},
    {VK_RETURN, screen::NamedKey::Enter},  // the keypad's Enter too
    {VK_ESCAPE, screen::NamedKey::Escape},
    {VK_UP, screen::NamedKey::Up},
    {VK_DOWN, screen::NamedKey::Down},
    {VK_LEFT, screen::NamedKey::Left},
    {VK_RIGHT, screen::NamedKey::Right},
    {VK_HOME, screen::NamedKey::Home},
    {VK_END, screen::NamedKey::End},
    {VK_PRIOR, screen::NamedKey::PageUp},
    {VK_NEXT, screen::NamedKey::PageDown},
    {VK_INSERT, screen::NamedKey::Insert},
    {VK_DELETE, screen::NamedKey::Delete},
    {VK_CLEAR, screen::NamedKey::KeypadCentre},  // keypad 5 without Num Lock
    {VK_F1, screen::NamedKey::F1},
    {VK_F2, screen::NamedKey::F2},
    {VK_F3, screen::NamedKey::F3},
    {VK_F4, screen::NamedKey::F4},
    {VK_F5, screen::NamedKey::F5},
    {VK_F6, screen::NamedKey::F6},
    {VK_F7, screen::NamedKey::F7},
    {VK_F8, screen::NamedKey::F8},
    {VK_F9, screen::NamedKey::F9},
    {VK_F10, screen::NamedKey::F10},
    {VK_F11, screen::NamedKey::F11},
    {VK_F12, screen::NamedKey::F12},
    {VK_SNAPSHOT, screen::NamedKey::PrintScreen},
    {VK_APPS, screen::NamedKey::Menu},
    {VK_LSHIFT, screen::NamedKey::ShiftLeft},
    {VK_RSHIFT, screen::NamedKey::ShiftRight},
    {VK_LCONTROL, screen::NamedKey::CtrlLeft},
    {VK_RCONTROL, screen::NamedKey::CtrlRight},
    {VK_LMENU, screen::NamedKey::AltLeft},
    {VK_RMENU, screen::NamedKey::AltRight},  // AltGr too
    {VK_LWIN, screen::NamedKey::SuperLeft},
    {VK_RWIN, screen::NamedKey::SuperRight},
    {VK_CAPITAL, screen::NamedKey::CapsLock},
    {VK_NUMLOCK, screen::NamedKey::NumLock},
    {VK_SCROLL, screen::NamedKey::ScrollLock},
    {VK_PAUSE, screen::NamedKey::Pause},
    {VK_CANCEL, screen::NamedKey::Pause},  // Ctrl+Pause
};

// The one character of a UTF-16 text, or 0 when it holds none or more than one.
char32_t single_character(std::u16string_view text) {
    // Half of a surrogate pair on its own is no character, so it falls through to 0.
    if (text.size() == 1 && (text[0] < 0xD800 || text[0] > 0xDFFF)) return text[0];
    if (text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00 && text[1] >= 0xDC00 &&
        text[1] <= 0xDFFF) {
        // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(text[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(text[1]) - 0xDC00);
    }
    return 0;
}

bool is_control(char32_t c) {
    // Covers both control ranges and Delete (0x7F), which lies between printable ASCII and the
    // second range.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

std::optional<screen::NamedKey> named_key_of_virtual_key(unsigned virtual_key, bool extended,
                                                         bool right_shift) {
    // Windows reports the modifiers without their side: the side is in the key message.
    if (virtual_key == VK_SHIFT) virtual_key = right_shift ? VK_RSHIFT : VK_LSHIFT;
    // The right Ctrl and right Alt set the extended bit. The right Shift does not, which is why it
    // comes as a flag of its own. Without this step the plain codes would match no row of the
    // table.
    if (virtual_key == VK_CONTROL) virtual_key = extended ? VK_RCONTROL : VK_LCONTROL;
    if (virtual_key == VK_MENU) virtual_key = extended ? VK_RMENU : VK_LMENU;
    for (const auto& named : kNamedVirtualKeys) {
        if (named.virtual_key == virtual_key) return named.key;
    }
    // Letters, digits and punctuation end here, and the caller goes on to their characters.
    return std::nullopt;
}

screen::KeyEvent press_of_win32_key(unsigned virtual_key, bool extended, bool right_shift,
                                    std::u16string_view text, char32_t unmodified) {
    // Names come first because Enter, Tab, Backspace and Escape also type control characters.
    // Ctrl+M types the same character as Enter, but its virtual key is M, so it is not taken for
    // Enter here.
    if (const auto named = named_key_of_virtual_key(virtual_key, extended, right_shift)) {
        return screen::press_of_named_key(*named);
    }
    // The typed text goes before the plain character since it reflects Shift, AltGr and a
    // preceding dead accent. Text of two or more characters counts as none.
    if (const char32_t typed = single_character(text); typed != 0 && !is_control(typed)) {
        return screen::press_of_character(typed);
    }
    // Ctrl+A arrives here: its text is the control character 0x01, so the press becomes that of
    // the plain letter.
    if (unmodified != 0 && !is_control(unmodified)) return screen::press_of_character(unmodified);
    // A key with no usable character, such as a dead accent that typed nothing, is still reported,
    // by its virtual key code.
    return screen::press_of_unlisted_key(virtual_key);
}

}  // namespace window::win32
