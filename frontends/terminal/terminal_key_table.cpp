/*
 * Turns one thing read from the terminal into the game's key press. Characters are matched by
 * code, decoded keys are looked up in a table, and function keys are computed from their number;
 * an input of another kind gives an empty event. Nothing is kept between calls, so each input is
 * translated on its own.
 */
#include "frontends/terminal/terminal_key_table.h"

#include "screen/key_codes.h"
#include "screen/key_rules.h"

namespace terminal {

namespace {

using terminal::Input;
using terminal::SpecialKey;

constexpr int kDeleteCharacter = 127;
constexpr int kLineFeed = 10;
constexpr int kNul = 0;

struct DecodedKey {
    SpecialKey key;
    screen::NamedKey named;
};

// Function is left out because its number travels in the input's value; a key with no entry here
// translates to an empty event.
constexpr DecodedKey kDecodedKeys[] = {
    {SpecialKey::Up, screen::NamedKey::Up},
    {SpecialKey::Down, screen::NamedKey::Down},
    {SpecialKey::Left, screen::NamedKey::Left},
    {SpecialKey::Right, screen::NamedKey::Right},
    {SpecialKey::Home, screen::NamedKey::Home},
    {SpecialKey::End, screen::NamedKey::End},
    {SpecialKey::PageUp, screen::NamedKey::PageUp},
    {SpecialKey::PageDown, screen::NamedKey::PageDown},
    {SpecialKey::Insert, screen::NamedKey::Insert},
    {SpecialKey::Delete, screen::NamedKey::Delete},
    {SpecialKey::KeypadCenter, screen::NamedKey::KeypadCentre},
    {SpecialKey::Backspace, screen::NamedKey::Backspace},
    {SpecialKey::Enter, screen::NamedKey::Enter},
    // Tab is 9 with any modifier, as in the window.
    {SpecialKey::BackTab, screen::NamedKey::Tab},
};

// Counts on F1 to F12 being consecutive in NamedKey: 5 gives F1 + 4. The range check keeps the
// cast inside that run.
screen::KeyEvent function_key(int number) {
    if (number < 1 || number > 12) return {};
    return screen::press_of_named_key(
        static_cast<screen::NamedKey>(static_cast<int>(screen::NamedKey::F1) + number - 1));
}

// The switch must come before the Ctrl+letter range, which overlaps it: 10 is Enter here, not the
// letter j, while 3 falls through to 'a' + 2, which is c.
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
    // Refused before the cast, since char32_t is unsigned and -1 would become a huge code point.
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
            if (input.key == SpecialKey::Function) return function_key(input.value);
            for (const auto& decoded : kDecodedKeys) {
                if (decoded.key == input.key) return screen::press_of_named_key(decoded.named);
            }
            return {};
        default:
            return {};
    }
}

}  // namespace terminal
