#include "frontends/terminal/terminal_key_table.h"

#include "screen/key_codes.h"
#include "screen/key_rules.h"

namespace terminal {

namespace {

constexpr int kDeleteCharacter = 127;
constexpr int kLineFeed = 10;
constexpr int kNul = 0;

screen::KeyEvent character_key(int character) {
    switch (character) {
        case kNul:  // what terminals send for Ctrl+Space: Space, as in the window
            return screen::press_of_character(U' ');
        case kDeleteCharacter:  // what most terminals send for Backspace
        case screen::key_code::kBackspace:
            return screen::press_of_named_key(screen::NamedKey::Backspace);
        case kLineFeed:
        case screen::key_code::kEnter:
            return screen::press_of_named_key(screen::NamedKey::Enter);
        case screen::key_code::kTab:
            return screen::press_of_named_key(screen::NamedKey::Tab);
        case screen::key_code::kEscape:
            return screen::press_of_named_key(screen::NamedKey::Escape);
        default:
            break;
    }
    // Ctrl+letter arrives as a control byte; like the desktop, it is still that letter.
    if (character >= 1 && character <= 26) return screen::press_of_character(U'a' + character - 1);
    if (character < 0) return {};
    return screen::press_of_character(
        static_cast<char32_t>(character));  // 0 for other control bytes
}

}  // namespace

screen::KeyEvent translate_terminal_key(const Input& input) {
    switch (input.kind) {
        case Input::Kind::Character:
            return character_key(input.value);
        case Input::Kind::Key:
            return screen::press_of_named_key(input.key);
        default:
            return {};
    }
}

}  // namespace terminal
