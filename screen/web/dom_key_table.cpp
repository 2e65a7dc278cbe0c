#include "screen/web/dom_key_table.h"

#include <string_view>

#include "screen/key_codes.h"

namespace screen {

namespace {

constexpr int kScan = key_code::kScanCodeFactor;

// Keys the DOM names rather than types, and their codes. `right` is the code of the right-hand
// key of a pair (its DOM code ends in "Right"); 0 where there is no pair.
struct NamedKey {
    std::string_view name;
    int code;
    int right;
    bool types;  // cursor, editing and function keys type "\0" + scan code
};

constexpr NamedKey kNamedKeys[] = {
    {"Backspace", key_code::kBackspace, 0, true},
    {"Tab", key_code::kTab, 0, true},
    {"Enter", key_code::kEnter, 0, true},
    {"Escape", key_code::kEscape, 0, true},
    {"ArrowUp", key_code::kUp, 0, true},
    {"ArrowDown", key_code::kDown, 0, true},
    {"ArrowLeft", key_code::kLeft, 0, true},
    {"ArrowRight", key_code::kRight, 0, true},
    {"PageUp", 73 * kScan, 0, true},
    {"PageDown", 81 * kScan, 0, true},
    {"Home", 71 * kScan, 0, true},
    {"End", 79 * kScan, 0, true},
    {"Insert", 82 * kScan, 0, true},
    {"Delete", key_code::kDelete, 0, true},
    {"Clear", 76 * kScan, 0, true},  // keypad 5 without Num Lock
    {"F1", 59 * kScan, 0, true},
    {"F2", 60 * kScan, 0, true},
    {"F3", 61 * kScan, 0, true},
    {"F4", 62 * kScan, 0, true},
    {"F5", 63 * kScan, 0, true},
    {"F6", 64 * kScan, 0, true},
    {"F7", 65 * kScan, 0, true},
    {"F8", 66 * kScan, 0, true},
    {"F9", 67 * kScan, 0, true},
    {"F10", 68 * kScan, 0, true},
    {"F11", 133 * kScan, 0, true},
    {"F12", 134 * kScan, 0, true},
    {"PrintScreen", 55 * kScan, 0, true},
    {"ContextMenu", 93 * kScan, 0, true},
    {"Shift", key_code::kShiftLeft, key_code::kShiftRight, false},
    {"Control", key_code::kCtrlLeft, key_code::kCtrlRight, false},
    {"Alt", key_code::kAltLeft, key_code::kAltRight, false},
    {"AltGraph", key_code::kAltRight, 0, false},
    {"Meta", key_code::kSuperLeft, key_code::kSuperRight, false},
    {"OS", key_code::kSuperLeft, key_code::kSuperRight, false},
    {"CapsLock", key_code::kCapsLock, 0, false},
    {"NumLock", key_code::kNumLock, 0, false},
    {"ScrollLock", key_code::kScrollLock, 0, false},
    {"Pause", key_code::kPause, 0, false},
};

// Keys the browser keeps even without Ctrl: full screen and the developer tools.
constexpr std::string_view kBrowserKeys[] = {"F11", "F12"};

KeyEvent from_code(int code, bool types) {
    if (!types) return {code, true, {}};
    if (code >= kScan) return {code, true, std::string{'\0', static_cast<char>(code / kScan)}};
    return {code, true, std::string(1, static_cast<char>(code))};
}

// Virtual keyboards send presses without a physical key; those pair by what they type.
const std::string& identity_of(const DomKeyEvent& event) {
    return event.code.empty() ? event.key : event.code;
}

}  // namespace

KeyEvent DomKeyTable::translate_press(const DomKeyEvent& event) {
    if (event.key.size() == 1) {
        const auto c = static_cast<unsigned char>(event.key[0]);
        // Letters, digits, punctuation and Space type themselves; beyond ASCII is no key we know.
        if (c >= 32 && c <= 126) return from_code(c, true);
        return {};
    }
    for (const NamedKey& named : kNamedKeys) {
        if (event.key != named.name) continue;
        const bool right_hand = named.right != 0 && event.code.ends_with("Right");
        return from_code(right_hand ? named.right : named.code, named.types);
    }
    return {};  // "Dead", "Unidentified", "Process", media keys and the like
}

KeyEvent DomKeyTable::translate(const DomKeyEvent& event) {
    const std::string& identity = identity_of(event);
    if (event.pressed) {
        KeyEvent press = translate_press(event);
        if (press.code != 0) code_while_down_[identity] = press.code;
        return press;
    }
    const auto down = code_while_down_.find(identity);
    if (down == code_while_down_.end()) {
        return {translate_press(event).code, false, {}};  // a release we never saw pressed
    }
    const int code = down->second;
    code_while_down_.erase(down);
    return {code, false, {}};
}

bool browser_keeps(const DomKeyEvent& event) {
    if (event.ctrl || event.meta) return true;
    for (const std::string_view key : kBrowserKeys) {
        if (event.key == key) return true;
    }
    return DomKeyTable::translate_press(event).code == 0;
}

}  // namespace screen
