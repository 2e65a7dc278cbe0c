/*
 * Translates one decoded terminal input into a key press, keeping no state between calls.
 * Characters first meet a switch for the control bytes that have a key of their own, then the
 * Ctrl+letter range, and otherwise stand for themselves. Special keys are looked up in a table,
 * except function keys, which are computed from their number. Input that matches nothing gives an
 * empty KeyEvent.
 */
#include "frontends/terminal/terminal_key_table.h"

#include "screen/key_codes.h"
#include "screen/key_rules.h"

namespace screen {

namespace {

using curses_io::Input;
using curses_io::SpecialKey;

constexpr int kDeleteCharacter = 127;
constexpr int kLineFeed = 10;
constexpr int kNul = 0;

struct DecodedKey {
    SpecialKey key;
    NamedKey named;
};

constexpr DecodedKey kDecodedKeys[] = {
    {SpecialKey::Up, NamedKey::Up},
    {SpecialKey::Down, NamedKey::Down},
    {SpecialKey::Left, NamedKey::Left},
    {SpecialKey::Right, NamedKey::Right},
    {SpecialKey::Home, NamedKey::Home},
    {SpecialKey::End, NamedKey::End},
    {SpecialKey::PageUp, NamedKey::PageUp},
    {SpecialKey::PageDown, NamedKey::PageDown},
    {SpecialKey::Insert, NamedKey::Insert},
    {SpecialKey::Delete, NamedKey::Delete},
    {SpecialKey::KeypadCenter, NamedKey::KeypadCentre},
    {SpecialKey::Backspace, NamedKey::Backspace},
    {SpecialKey::Enter, NamedKey::Enter},
    // Tab is 9 with any modifier, as in the window.
    {SpecialKey::BackTab, NamedKey::Tab},
};

KeyEvent function_key(int number) {
    if (number < 1 || number > 12) return {};
    // Relies on F1 to F12 being consecutive in NamedKey: number 5 gives F1 + 4, which is F5.
    return press_of_named_key(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + number - 1));
}

KeyEvent character_key(int character) {
    // These cases must come before the letter range below, which overlaps them: line feed is 10
    // and would otherwise become the letter j.
    switch (character) {
        case kNul:  // what terminals send for Ctrl+Space: Space, as in the window
            return press_of_character(U' ');
        case kDeleteCharacter:  // what most terminals send for Backspace
        case key_code::kBackspace:
            return press_of_named_key(NamedKey::Backspace);
        case kLineFeed:
        case key_code::kEnter:
            return press_of_named_key(NamedKey::Enter);
        case key_code::kTab:
            return press_of_named_key(NamedKey::Tab);
        case key_code::kEscape:
            return press_of_named_key(NamedKey::Escape);
        default:
            break;
    }
    // Ctrl+letter arrives as a control byte; like the desktop, it is still that letter.
    if (character >= 1 && character <= 26) return press_of_character(U'a' + character - 1);
    // A negative value would turn into a huge code in the cast to char32_t.
    if (character < 0) return {};
    return press_of_character(static_cast<char32_t>(character));  // 0 for other control bytes
}

}  // namespace

KeyEvent translate_terminal_key(const Input& input) {
    switch (input.kind) {
        case Input::Kind::Character:
            return character_key(input.value);
        case Input::Kind::Key:
            // Function keys carry their number in the input's value and have no row in the table,
            // so they branch off first.
            if (input.key == SpecialKey::Function) return function_key(input.value);
            for (const auto& decoded : kDecodedKeys) {
                if (decoded.key == input.key) return press_of_named_key(decoded.named);
            }
            return {};
        default:
            return {};
    }
}

}  // namespace screen
