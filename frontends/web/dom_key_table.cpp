#include "frontends/web/dom_key_table.h"

#include <optional>
#include <string_view>

#include "frontends/web/key_terms.h"
#include "screen/code_points.h"
#include "screen/key_rules.h"

namespace screen {

namespace {

// Keys the DOM names rather than types. `right` is the right-hand key of a pair (its DOM code
// ends in "Right"), where there is a pair.
struct DomNamedKey {
    std::string_view name;
    NamedKey key;
    std::optional<NamedKey> right = std::nullopt;
};

const DomNamedKey kNamedKeys[] = {
    {"Backspace", NamedKey::Backspace},
    {"Tab", NamedKey::Tab},
    {"Enter", NamedKey::Enter},
    {"Escape", NamedKey::Escape},
    {"ArrowUp", NamedKey::Up},
    {"ArrowDown", NamedKey::Down},
    {"ArrowLeft", NamedKey::Left},
    {"ArrowRight", NamedKey::Right},
    {"PageUp", NamedKey::PageUp},
    {"PageDown", NamedKey::PageDown},
    {"Home", NamedKey::Home},
    {"End", NamedKey::End},
    {"Insert", NamedKey::Insert},
    {"Delete", NamedKey::Delete},
    {"Clear", NamedKey::KeypadCentre},  // keypad 5 without Num Lock
    {"F1", NamedKey::F1},
    {"F2", NamedKey::F2},
    {"F3", NamedKey::F3},
    {"F4", NamedKey::F4},
    {"F5", NamedKey::F5},
    {"F6", NamedKey::F6},
    {"F7", NamedKey::F7},
    {"F8", NamedKey::F8},
    {"F9", NamedKey::F9},
    {"F10", NamedKey::F10},
    {"F11", NamedKey::F11},
    {"F12", NamedKey::F12},
    {"PrintScreen", NamedKey::PrintScreen},
    {"ContextMenu", NamedKey::Menu},
    {"Shift", NamedKey::ShiftLeft, NamedKey::ShiftRight},
    {"Control", NamedKey::CtrlLeft, NamedKey::CtrlRight},
    {"Alt", NamedKey::AltLeft, NamedKey::AltRight},
    {"AltGraph", NamedKey::AltRight},
    {"Meta", NamedKey::SuperLeft, NamedKey::SuperRight},
    {"OS", NamedKey::SuperLeft, NamedKey::SuperRight},
    {"CapsLock", NamedKey::CapsLock},
    {"NumLock", NamedKey::NumLock},
    {"ScrollLock", NamedKey::ScrollLock},
    {"Pause", NamedKey::Pause},
};

// Virtual keyboards send presses without a physical key; those pair by what they type.
const std::string& identity_of(const DomKeyEvent& event) {
    return event.code.empty() ? event.key : event.code;
}

}  // namespace

int DomKeyEvent::modifier_bits() const {
    return (ctrl ? key_terms::kCtrl : 0) | (alt ? key_terms::kAlt : 0) |
           (meta ? key_terms::kMeta : 0);
}

void DomKeyEvent::set_modifier_bits(int bits) {
    ctrl = (bits & key_terms::kCtrl) != 0;
    alt = (bits & key_terms::kAlt) != 0;
    meta = (bits & key_terms::kMeta) != 0;
}

KeyEvent DomKeyTable::translate_press(const DomKeyEvent& event) {
    // Letters, digits, punctuation and Space type themselves, and so do the letters of other
    // keyboards (ä, é) as the desktop has them.
    if (const char32_t character = only_character(event.key)) {
        return press_of_character(character);
    }
    for (const DomNamedKey& named : kNamedKeys) {
        if (event.key != named.name) continue;
        const bool right_hand = named.right && event.code.ends_with("Right");
        return press_of_named_key(right_hand ? *named.right : named.key);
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

namespace {

// Keys the browser keeps even without Ctrl: full screen and the developer tools.
constexpr std::string_view kBrowserKeys[] = {"F11", "F12"};

}  // namespace

bool browser_keeps(const DomKeyEvent& event) {
    if ((event.modifier_bits() & key_terms::kBrowserModifiers) != 0) return true;
    for (const std::string_view key : kBrowserKeys) {
        if (event.key == key) return true;
    }
    return DomKeyTable::translate_press(event).code == 0;
}

std::vector<std::string_view> dom_key_names() {
    std::vector<std::string_view> names;
    for (const DomNamedKey& named : kNamedKeys) names.push_back(named.name);
    return names;
}

std::span<const std::string_view> browser_key_names() {
    return kBrowserKeys;
}

}  // namespace screen
