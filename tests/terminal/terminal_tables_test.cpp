// What the terminal front end makes of the keys it decodes and of the bytes it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontends/terminal/cp437_unicode.h"
#include "frontends/terminal/terminal_key_table.h"
#include "screen/key_codes.h"

namespace {

using terminal::Input;
using terminal::SpecialKey;

// The SpecialKey is filler to complete the aggregate: a Character input must be judged by its code
// point alone, or the 'n' case would come out as the Up arrow.
Input character(int code_point) {
    return {Input::Kind::Character, code_point, SpecialKey::Up};
}

// The value matters for SpecialKey::Function, where it is the number of the F key (1 for F1); the
// other keys leave it 0.
Input decoded(SpecialKey key, int value = 0) {
    return {Input::Kind::Key, value, key};
}

// Typed entry of a key without a character: a zero byte, then the scan code, so scan(72) is "\0H".
// It is built from a character list because a C string would end at the zero.
std::string scan(int scan_code) {
    return std::string{'\0', static_cast<char>(scan_code)};
}

struct KeyCase {
    const char* what;
    Input input;
    // Expected key code, 0 for input that is no key. Keys known by scan code give it times 256
    // (Home: 71 * 256 = 18176); a character outside code page 437 gives 1,000,000 plus its code
    // point (0x20AC is 8364, hence 1,008,364).
    int code;
    std::string typed;
};

TEST(TerminalKeyTable, GivesTheDesktopCodesAndTypedEntries) {
    // Control bytes 8, 9, 10 and 13 must be matched as Backspace, Tab and Enter before the
    // Ctrl+letter rule, which adds 96 (19 becomes 115, 's') and stops at 26, so 28 gives nothing.
    // F1 to F10 run from scan code 59 to 68, but F11 and F12 jump to 133 and 134.
    const KeyCase cases[] = {
        {"small letter", character('n'), 'n', "n"},
        {"capital letter", character('N'), 'N', "N"},
        {"digit", character('7'), '7', "7"},
        {"punctuation", character('~'), '~', "~"},
        {"Space", character(' '), 32, " "},
        {"Backspace as DEL", character(127), 8, "\b"},
        {"Backspace as BS", character(8), 8, "\b"},
        {"Backspace decoded", decoded(SpecialKey::Backspace), 8, "\b"},
        {"Tab", character(9), 9, "\t"},
        {"Shift+Tab decoded", decoded(SpecialKey::BackTab), 9, "\t"},
        {"Ctrl+Space as NUL", character(0), 32, " "},
        {"Enter as CR", character(13), 13, "\r"},
        {"Enter as LF", character(10), 13, "\r"},
        {"keypad Enter", decoded(SpecialKey::Enter), 13, "\r"},
        {"Escape", character(27), 27, "\x1b"},
        {"Ctrl+letter is the letter", character(19), 's', "s"},
        {"Up", decoded(SpecialKey::Up), screen::key_code::kUp, scan(72)},
        {"Down", decoded(SpecialKey::Down), screen::key_code::kDown, scan(80)},
        {"Left", decoded(SpecialKey::Left), screen::key_code::kLeft, scan(75)},
        {"Right", decoded(SpecialKey::Right), screen::key_code::kRight, scan(77)},
        {"Home", decoded(SpecialKey::Home), 71 * 256, scan(71)},
        {"End", decoded(SpecialKey::End), 79 * 256, scan(79)},
        {"Page Up", decoded(SpecialKey::PageUp), 73 * 256, scan(73)},
        {"Page Down", decoded(SpecialKey::PageDown), 81 * 256, scan(81)},
        {"Insert", decoded(SpecialKey::Insert), 82 * 256, scan(82)},
        {"Delete", decoded(SpecialKey::Delete), screen::key_code::kDelete, scan(83)},
        {"keypad 5", decoded(SpecialKey::KeypadCenter), 76 * 256, scan(76)},
        {"F1", decoded(SpecialKey::Function, 1), 59 * 256, scan(59)},
        {"F10", decoded(SpecialKey::Function, 10), 68 * 256, scan(68)},
        {"F11", decoded(SpecialKey::Function, 11), 133 * 256, scan(133)},
        {"F12", decoded(SpecialKey::Function, 12), 134 * 256, scan(134)},
        {"a letter of another keyboard (é)", character(0xE9), 130, "\x82"},
        {"a character the font has not (€)", character(0x20AC), 1'008'364, "?"},
        {"control byte without a letter", character(28), 0, ""},
        {"something of no key", {Input::Kind::Ignored, 999, SpecialKey::Up}, 0, ""},
        {"a cursor report", {Input::Kind::CursorReport, 0, SpecialKey::Up, 1, 5}, 0, ""},
    };
    for (const KeyCase& key : cases) {
        const screen::KeyEvent event = terminal::translate_terminal_key(key.input);
        EXPECT_EQ(event.code, key.code) << key.what;
        EXPECT_EQ(event.typed, key.typed) << key.what;
        // Holds even for the cases with code 0, so a caller tells "no key" by the code, not by
        // this flag.
        EXPECT_TRUE(event.pressed) << key.what;
    }
}

TEST(Cp437ToUnicode, ShowsEachByteAsItsCodePage437Character) {
    const terminal::Cp437ToUnicode unicode;
    EXPECT_EQ(unicode['A'], L'A');
    EXPECT_EQ(unicode['~'], L'~');
    EXPECT_EQ(unicode[166], L'\u00AA') << "the sides of the title box";
    EXPECT_EQ(unicode[176], L'\u2591');
    EXPECT_EQ(unicode[219], L'\u2588');
    EXPECT_EQ(unicode[225], L'\u00DF');
    // Byte 255 is the no-break space, not an ordinary one.
    EXPECT_EQ(unicode[255], L'\u00A0');
    // Control bytes never reach the terminal as controls.
    for (const int control : {0, 7, 10, 13, 27, 31, 127}) {
        // Sent raw, 27 would start an escape sequence and 10 would move the cursor; a question
        // mark still fills exactly one cell.
        EXPECT_EQ(unicode[static_cast<unsigned char>(control)], L'?') << control;
    }
}

}  // namespace
