#include "frontends/web/dom_key_table.h"

#include <optional>
#include <string_view>

#include "frontends/web/key_terms.h"
#include "screen/key_rules.h"

namespace web {

namespace {

// Keys the DOM names rather than types. `right` is the right-hand key of a pair (its DOM code
// ends in "Right"), where there is a pair.
struct DomNamedKey {
    std::string_view name;
    screen::NamedKey key;
    std::optional<screen::NamedKey> right = std::nullopt;
};

const DomNamedKey kNamedKeys[] = {
    {"Backspace", screen::NamedKey::Backspace},
    {"Tab", screen::NamedKey::Tab},
    {"Enter", screen::NamedKey::Enter},
    {"Escape", screen::NamedKey::Escape},
    {"ArrowUp", screen::NamedKey::Up},
    {"ArrowDown", screen::NamedKey::Down},
    {"ArrowLeft", screen::NamedKey::Left},
    {"ArrowRight", screen::NamedKey::Right},
    {"PageUp", screen::NamedKey::PageUp},
    {"PageDown", screen::NamedKey::PageDown},
    {"Home", screen::NamedKey::Home},
    {"End", screen::NamedKey::End},
    {"Insert", screen::NamedKey::Insert},
    {"Delete", screen::NamedKey::Delete},
    {"Clear", screen::NamedKey::KeypadCentre},  // keypad 5 without Num Lock
    {"F1", screen::NamedKey::F1},
    {"F2", screen::NamedKey::F2},
    {"F3", screen::NamedKey::F3},
    {"F4", screen::NamedKey::F4},
    {"F5", screen::NamedKey::F5},
    {"F6", screen::NamedKey::F6},
    {"F7", screen::NamedKey::F7},
    {"F8", screen::NamedKey::F8},
    {"F9", screen::NamedKey::F9},
    {"F10", screen::NamedKey::F10},
    {"F11", screen::NamedKey::F11},
    {"F12", screen::NamedKey::F12},
    {"PrintScreen", screen::NamedKey::PrintScreen},
    {"ContextMenu", screen::NamedKey::Menu},
    {"Shift", screen::NamedKey::ShiftLeft, screen::NamedKey::ShiftRight},
    {"Control", screen::NamedKey::CtrlLeft, screen::NamedKey::CtrlRight},
    {"Alt", screen::NamedKey::AltLeft, screen::NamedKey::AltRight},
    {"AltGraph", screen::NamedKey::AltRight},
    {"Meta", screen::NamedKey::SuperLeft, screen::NamedKey::SuperRight},
    {"OS", screen::NamedKey::SuperLeft, screen::NamedKey::SuperRight},
    {"CapsLock", screen::NamedKey::CapsLock},
    {"NumLock", screen::NamedKey::NumLock},
    {"ScrollLock", screen::NamedKey::ScrollLock},
    {"Pause", screen::NamedKey::Pause},
};

// The one character a DOM `key` of one character holds (UTF-8), or 0.
char32_t single_character(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    if (length == 0 || text.size() != length) return 0;
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        character = character << 6 | (next & 0x3F);
    }
    return character;
}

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

screen::KeyEvent DomKeyTable::translate_press(const DomKeyEvent& event) {
    // Letters, digits, punctuation and Space type themselves, and so do the letters of other
    // keyboards (ä, é) as the desktop has them.
    if (const char32_t character = single_character(event.key)) {
        return screen::press_of_character(character);
    }
    for (const DomNamedKey& named : kNamedKeys) {
        if (event.key != named.name) continue;
        const bool right_hand = named.right && event.code.ends_with("Right");
        return screen::press_of_named_key(right_hand ? *named.right : named.key);
    }
    return {};  // "Dead", "Unidentified", "Process", media keys and the like
}

screen::KeyEvent DomKeyTable::translate(const DomKeyEvent& event) {
    const std::string& identity = identity_of(event);
    if (event.pressed) {
        screen::KeyEvent press = translate_press(event);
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

}  // namespace web
