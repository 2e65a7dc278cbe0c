#include "frontends/window/win32/key_source.h"

#include <string_view>

#include "frontends/window/win32/key_table.h"

namespace window::win32 {

namespace {

constexpr unsigned kRightShiftScanCode = 0x36;

bool is_down(int virtual_key) {
    return (GetKeyState(virtual_key) & 0x8000) != 0;
}

// AltGr reaches Windows as a made-up left Ctrl followed, at the same moment, by the right Alt:
// the Ctrl is no key of the player's.
bool is_altgr_ctrl(HWND window, WPARAM virtual_key, LPARAM l_param, bool pressed) {
    if (virtual_key != VK_CONTROL || (l_param >> 24 & 1) != 0) return false;
    MSG next;
    const UINT first = pressed ? WM_KEYDOWN : WM_KEYUP;
    const UINT last = pressed ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    if (!PeekMessageW(&next, window, first, last, PM_NOREMOVE | PM_NOYIELD)) return false;
    const bool same_kind = pressed ? (next.message == WM_KEYDOWN || next.message == WM_SYSKEYDOWN)
                                   : (next.message == WM_KEYUP || next.message == WM_SYSKEYUP);
    return same_kind && next.wParam == VK_MENU && (next.lParam >> 24 & 1) != 0 &&
           next.time == static_cast<DWORD>(GetMessageTime());
}

// The character the key types without Ctrl and Alt (letters with Shift and Caps Lock), or 0
// for a dead accent key and a key of no character.
char32_t unmodified_character(WPARAM virtual_key) {
    const UINT mapped = MapVirtualKeyW(static_cast<UINT>(virtual_key), MAPVK_VK_TO_CHAR);
    if ((mapped & 0x80000000u) != 0) return 0;  // a dead key
    char32_t character = mapped & 0xFFFF;
    if (character >= U'A' && character <= U'Z') {
        const bool capital = is_down(VK_SHIFT) != ((GetKeyState(VK_CAPITAL) & 1) != 0);
        if (!capital) character += U'a' - U'A';
    }
    return character;
}

}  // namespace

bool Win32KeySource::take(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    const bool pressed = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const unsigned scan_code = static_cast<unsigned>(l_param >> 16 & 0xFF);
    const bool extended = (l_param >> 24 & 1) != 0;
    const bool right_shift = scan_code == kRightShiftScanCode;
    // Alt as the game knows it: AltGr types, it is not Alt.
    const bool altgr = is_down(VK_RMENU) && is_down(VK_LCONTROL);
    const bool alt_held = is_down(VK_LMENU) || (is_down(VK_RMENU) && !altgr);

    if (pressed && w_param == VK_F4 && alt_held) return false;  // closes the window
    if (is_altgr_ctrl(window, w_param, l_param, pressed)) return true;

    const unsigned slot = (scan_code | (extended ? 0x100u : 0u)) % held_.size();
    const unsigned virtual_key = static_cast<unsigned>(w_param);
    if (!pressed) {
        HeldKey& held = held_[slot];
        int code = held.code;
        if (!held.down || code == 0) {
            // A key that went down before the window had it.
            const screen::KeyEvent key = press_of_win32_key(virtual_key, extended, right_shift, {},
                                                            unmodified_character(w_param));
            code = key.code;
            // Windows keeps Print Screen's press for itself: the game gets it with the release.
            if (virtual_key == VK_SNAPSHOT) waiting_.push_back({key, alt_held});
        }
        held = {};
        waiting_.push_back({{code, false, {}}, alt_held});
        return true;
    }

    // What the press typed: TranslateMessage has posted it already, before this press was
    // dispatched.
    std::u16string text;
    bool dead = false;
    MSG typed;
    while (PeekMessageW(&typed, window, WM_CHAR, WM_SYSDEADCHAR, PM_REMOVE | PM_NOYIELD)) {
        if (typed.message == WM_DEADCHAR || typed.message == WM_SYSDEADCHAR) {
            dead = true;
        } else if (typed.message == WM_CHAR || typed.message == WM_SYSCHAR) {
            text.push_back(static_cast<char16_t>(typed.wParam));
        }
    }
    screen::KeyEvent key = press_of_win32_key(virtual_key, extended, right_shift, text,
                                              dead ? 0 : unmodified_character(w_param));
    if (dead) key.typed.clear();  // a dead accent types nothing yet
    press(slot, key, alt_held);
    return true;
}

void Win32KeySource::press(unsigned slot, const screen::KeyEvent& key, bool alt_held) {
    HeldKey& held = held_[slot];
    if (held.down && held.code != 0) {
        // A held key repeating: the same key again, whatever changed since it went down.
        waiting_.push_back({{held.code, true, held.typed}, alt_held});
        return;
    }
    held = {true, key.code, key.typed};
    waiting_.push_back({key, alt_held});
}

void Win32KeySource::forget_held() {
    held_.fill({});
}

void Win32KeySource::drain(
    const std::function<void(const screen::KeyEvent&, bool alt_held)>& deliver) {
    while (!waiting_.empty()) {
        const auto [key, alt_held] = std::move(waiting_.front());
        waiting_.pop_front();
        deliver(key, alt_held);
    }
}

}  // namespace window::win32
