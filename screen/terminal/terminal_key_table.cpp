#include "screen/terminal/terminal_key_table.h"

#include "screen/key_codes.h"

namespace screen {

namespace {

using curses_io::Input;
using curses_io::SpecialKey;

constexpr int kScan = key_code::kScanCodeFactor;
constexpr int kDeleteCharacter = 127;
constexpr int kLineFeed = 10;

struct DecodedKey {
    SpecialKey key;
    int hit_code;
};

// The PC scan codes of the cursor and editing keys, as the desktop table has them.
constexpr DecodedKey kDecodedKeys[] = {
    {SpecialKey::Up, key_code::kUp},        {SpecialKey::Down, key_code::kDown},
    {SpecialKey::Left, key_code::kLeft},    {SpecialKey::Right, key_code::kRight},
    {SpecialKey::Home, 71 * kScan},         {SpecialKey::End, 79 * kScan},
    {SpecialKey::PageUp, 73 * kScan},       {SpecialKey::PageDown, 81 * kScan},
    {SpecialKey::Insert, 82 * kScan},       {SpecialKey::Delete, key_code::kDelete},
    {SpecialKey::KeypadCenter, 76 * kScan},
};

// F1-F10 are scan codes 59-68, F11 and F12 133 and 134.
int function_key_code(int number) {
    if (number >= 1 && number <= 10) return (58 + number) * kScan;
    if (number == 11 || number == 12) return (122 + number) * kScan;
    return 0;
}

KeyEvent typing(int code) {
    if (code == 0) return {};
    if (code >= kScan) return {code, true, std::string{'\0', static_cast<char>(code / kScan)}};
    return {code, true, std::string(1, static_cast<char>(code))};
}

int character_code(int character) {
    switch (character) {
        case kDeleteCharacter:  // what most terminals send for Backspace
        case key_code::kBackspace:
            return key_code::kBackspace;
        case kLineFeed:
            return key_code::kEnter;
        case key_code::kTab:
        case key_code::kEnter:
        case key_code::kEscape:
            return character;
        default:
            break;
    }
    if (character >= 32 && character <= 126) return character;
    // Ctrl+letter arrives as a control byte; like the desktop, it is still that letter.
    if (character >= 1 && character <= 26) return 'a' + character - 1;
    return 0;  // other control bytes, and characters beyond ASCII
}

}  // namespace

KeyEvent translate_terminal_key(const Input& input) {
    switch (input.kind) {
        case Input::Kind::Character:
            return typing(character_code(input.value));
        case Input::Kind::Key:
            if (input.key == SpecialKey::Backspace) return typing(key_code::kBackspace);
            if (input.key == SpecialKey::Enter) return typing(key_code::kEnter);
            if (input.key == SpecialKey::Function) return typing(function_key_code(input.value));
            for (const auto& decoded : kDecodedKeys) {
                if (decoded.key == input.key) return typing(decoded.hit_code);
            }
            return {};
        default:
            return {};
    }
}

}  // namespace screen
