/*
 * Turns a window key event into a hit code plus the text it types, and pairs each release with its
 * press. An event is first reduced to an identity, a number for the physical key that ignores
 * Shift and Ctrl, which picks a slot in a table of held keys. A press looks its code up and stores
 * it in that slot; a release reads the slot back and empties it. Events must therefore arrive in
 * order, and through the same table object.
 */
#include "screen/window/glut_key_table.h"

#include <cctype>
#include <string_view>

#include "screen/key_codes.h"

namespace screen {

namespace {

// GLUT special key values (freeglut_std.h / freeglut_ext.h) and what they become.
struct SpecialKey {
    int glut_value;
    int hit_code;
    bool types;  // cursor, editing and function keys type "\0" + scan code
};

constexpr int kScan = key_code::kScanCodeFactor;

// Searched from top to bottom by translate_press; a GLUT value without a row gives an empty event.
// The scan codes are not consecutive: value 10 maps to 68, but 11 jumps to 133.
constexpr SpecialKey kSpecialKeys[] = {
    {1, 59 * kScan, true},
    {2, 60 * kScan, true},
    {3, 61 * kScan, true},
    {4, 62 * kScan, true},
    {5, 63 * kScan, true},
    {6, 64 * kScan, true},
    {7, 65 * kScan, true},
    {8, 66 * kScan, true},
    {9, 67 * kScan, true},
    {10, 68 * kScan, true},
    {11, 133 * kScan, true},
    {12, 134 * kScan, true},
    {100, key_code::kLeft, true},      // Left
    {101, key_code::kUp, true},        // Up
    {102, key_code::kRight, true},     // Right
    {103, key_code::kDown, true},      // Down
    {104, 73 * kScan, true},           // Page Up
    {105, 81 * kScan, true},           // Page Down
    {106, 71 * kScan, true},           // Home
    {107, 79 * kScan, true},           // End
    {108, 82 * kScan, true},           // Insert
    {109, key_code::kNumLock, false},  // Num Lock
    {110, 76 * kScan, true},           // keypad 5 without Num Lock
    {111, key_code::kDelete, true},    // Delete
    {112, key_code::kShiftLeft, false},
    {113, key_code::kShiftRight, false},
    {114, key_code::kCtrlLeft, false},
    {115, key_code::kCtrlRight, false},
    {116, key_code::kAltLeft, false},
    {117, key_code::kAltRight, false},
    {118, key_code::kSuperLeft, false},
    {119, key_code::kSuperRight, false},
};

struct LockKeyCode {
    LockKey key;
    int hit_code;
    bool types;
};

constexpr LockKeyCode kLockKeys[] = {
    {LockKey::CapsLock, key_code::kCapsLock, false},
    {LockKey::ScrollLock, key_code::kScrollLock, false},
    {LockKey::Pause, key_code::kPause, false},
    {LockKey::PrintScreen, 55 * kScan, true},
    {LockKey::Menu, 93 * kScan, true},
};

// Shifted punctuation and the key it sits on (US layout), so a release pairs with its press.
constexpr std::string_view kShifted = "!@#$%^&*()_+{}|:\"<>?~";
// Pairs with kShifted by position, so both strings must keep the same length and order: '*' is at
// index 7 there, and index 7 here is '8'.
constexpr std::string_view kUnshifted = "1234567890-=[]\\;',./`";

constexpr unsigned char kDeleteCharacter = 127;

std::string scan_code_text(int hit_code) {
    // The braces build a two-character string whose first character is NUL; a plain C string
    // literal would end at that NUL. Dividing undoes the table's multiplication, so 59 * kScan
    // gives 59 again.
    return std::string{'\0', static_cast<char>(hit_code / kScan)};
}

// Builds a press. Keys that type nothing keep an empty text; codes from kScan up type NUL plus
// scan code, smaller ones their own character.
KeyEvent from_code(int code, bool types) {
    if (!types) return {code, true, {}};
    if (code >= kScan) return {code, true, scan_code_text(code)};
    return {code, true, std::string(1, static_cast<char>(code))};
}

}  // namespace

// The kinds get separate ranges, 0-255, 256-767 and 768-1023, so they cannot collide and all fit
// below kIdentityCount. '!' and '1' both give '1', and 'C', 'c' and Ctrl+C (3) all give 'c'.
int GlutKeyTable::identity_of(const WindowKeyEvent& event) {
    switch (event.kind) {
        case WindowKeyEvent::Kind::Character: {
            int c = event.value & 0xFF;
            if (event.ctrl && c >= 1 && c <= 26) c = 'a' + c - 1;
            if (std::isupper(c)) c = std::tolower(c);
            const auto shifted = kShifted.find(static_cast<char>(c));
            if (shifted != std::string_view::npos)
                c = static_cast<unsigned char>(kUnshifted[shifted]);
            return c;
        }
        case WindowKeyEvent::Kind::Special:
            return 256 + (event.value & 0x1FF);
        case WindowKeyEvent::Kind::Lock:
            return 768 + (event.value & 0xFF);
    }
    return 0;
}

KeyEvent GlutKeyTable::translate_press(const WindowKeyEvent& event) {
    switch (event.kind) {
        case WindowKeyEvent::Kind::Character: {
            const int c = event.value & 0xFF;
            // Has to come before the control characters below, because the ranges overlap: with
            // Ctrl held, 8 means the letter h, without it Backspace. Ctrl+Shift+C arrives as 3 and
            // becomes 'A' + 3 - 1 = 67, 'C'.
            if (event.ctrl && c >= 1 && c <= 26) {
                // GLUT hands Ctrl+letter over as a control character; it is still that letter.
                const int letter = (event.shift ? 'A' : 'a') + c - 1;
                return from_code(letter, true);
            }
            if (c == kDeleteCharacter) return from_code(key_code::kDelete, true);
            if (c == key_code::kBackspace || c == key_code::kTab || c == key_code::kEnter ||
                c == key_code::kEscape || (c >= 32 && c <= 126)) {
                return from_code(c, true);
            }
            return {};  // other control bytes and bytes above 127 are not keys we know
        }
        case WindowKeyEvent::Kind::Special:
            for (const auto& key : kSpecialKeys) {
                if (key.glut_value == event.value) return from_code(key.hit_code, key.types);
            }
            return {};
        case WindowKeyEvent::Kind::Lock:
            for (const auto& key : kLockKeys) {
                if (static_cast<int>(key.key) == event.value)
                    return from_code(key.hit_code, key.types);
            }
            return {};
    }
    return {};
}

KeyEvent GlutKeyTable::translate(const WindowKeyEvent& event) {
    const int identity = identity_of(event);
    int& remembered = code_while_down_[static_cast<std::size_t>(identity) % kIdentityCount];
    if (event.pressed) {
        KeyEvent press = translate_press(event);
        // An auto-repeated press writes the slot again, so the release carries the latest press's
        // code. An ignored press stores 0, the same as an empty slot.
        remembered = press.code;
        return press;
    }
    int code = remembered;
    // Only the code is taken from this lookup; its text and pressed flag belong to a press.
    if (code == 0) code = translate_press(event).code;  // a release we never saw pressed
    remembered = 0;
    return {code, false, {}};
}

}  // namespace screen
