// What the terminal front end makes of the keys ncurses decodes and of the bytes it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "curses_key_codes.h"
#include "frontends/terminal/cp437_unicode.h"
#include "frontends/terminal/curses_terminal.h"
#include "frontends/terminal/key_sequences.h"
#include "frontends/terminal/terminal_key_table.h"
#include "screen/key_codes.h"

namespace {

using curses_io::Input;
using curses_io::SpecialKey;

// The third member must hold something, and Up is just a filler. The cases below expect 'n' for
// character('n'), not the Up key, so the translation has to go by `kind` and leave `key` alone for
// characters.
Input character(int code_point) {
    return {Input::Kind::Character, code_point, SpecialKey::Up};
}

// `value` matters for Function, where it is the number of the key: 1 for F1, 12 for F12. The other
// keys leave it at 0.
Input decoded(SpecialKey key, int value = 0) {
    return {Input::Kind::Key, value, key};
}

// The typed entry of a key that has no character: a NUL and then the scan code, two bytes in all.
// The braces build it byte by byte; a plain C string would end at the NUL and come out empty.
std::string scan(int scan_code) {
    return std::string{'\0', static_cast<char>(scan_code)};
}

// `what` names the row in a failure. `typed` is a std::string, not a char pointer, so that the
// leading NUL from scan() counts in the comparison.
struct KeyCase {
    const char* what;
    Input input;
    int code;
    std::string typed;
};

// Keys with a scan code give that code times 256, so Home is 71 * 256 = 18176. Ctrl+letter gives
// the letter: 19 + 96 = 115, 's'. The bytes 8, 9, 10 and 13 would be h, i, j and m by that rule,
// so Backspace, Tab and Enter must be picked out before it. A character the font lacks gives
// 1,000,000 plus its code point (0x20AC is 8364) and types "?".
TEST(TerminalKeyTable, GivesTheDesktopCodesAndTypedEntries) {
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
        {"a change of size", {Input::Kind::Resize, 0, SpecialKey::Up}, 0, ""},
        {"a key without a code", {Input::Kind::Ignored, 999, SpecialKey::Up}, 0, ""},
    };
    // `pressed` is expected even where the code is 0, so a caller tells "no key" by the code, as
    // keys_from() does.
    for (const KeyCase& key : cases) {
        const screen::KeyEvent event = screen::translate_terminal_key(key.input);
        EXPECT_EQ(event.code, key.code) << key.what;
        EXPECT_EQ(event.typed, key.typed) << key.what;
        EXPECT_TRUE(event.pressed) << key.what;
    }
}

// Scan codes times 256, as in the table above. F1 to F10 run on from 59 to 68, which puts F2 at 60
// and F5 at 63; F11 and F12 stand outside that run, at 133 and 134.
constexpr int kHome = 71 * 256;
constexpr int kEnd = 79 * 256;
constexpr int kPageUp = 73 * 256;
constexpr int kPageDown = 81 * 256;
constexpr int kInsert = 82 * 256;
constexpr int kF2 = 60 * 256;
constexpr int kF5 = 63 * 256;

// What ncurses' own codes for keys with Shift (and the rest) are to the game: the key itself.
TEST(TerminalKeyTable, CursesCodesOfModifiedKeysAreTheKeysThemselves) {
    using screen::key_code::kDelete;
    using screen::key_code::kDown;
    using screen::key_code::kLeft;
    using screen::key_code::kRight;
    using screen::key_code::kUp;
    // ncurses reports Shift+Up and Shift+Down as its scroll codes KEY_SR and KEY_SF, and Shift+F2
    // as F14, twelve above the plain key. KEY_MOUSE stands for the codes that are no key to the
    // game.
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"KEY_UP", kUp},
        {"KEY_SR", kUp},
        {"KEY_SF", kDown},
        {"KEY_SLEFT", kLeft},
        {"KEY_SRIGHT", kRight},
        {"KEY_SHOME", kHome},
        {"KEY_SEND", kEnd},
        {"KEY_SIC", kInsert},
        {"KEY_SDC", kDelete},
        {"KEY_SNEXT", kPageDown},
        {"KEY_SPREVIOUS", kPageUp},
        {"KEY_BTAB", 9},
        {"KEY_F(14)", kF2},
        {"KEY_MOUSE", 0},
    };
    for (const auto& key : cases) {
        const int curses_code = terminal_test::curses_key_code(key.name);
        // Stops the test at a name that has no code. Without it the KEY_MOUSE row, which expects
        // 0, could pass without its code ever being tried.
        ASSERT_GT(curses_code, 0) << key.name;
        EXPECT_EQ(screen::translate_terminal_key(curses_io::input_of_curses_key(curses_code)).code,
                  key.code)
            << key.name;
    }
    // A code the terminal's description gave Ctrl+Up (kUP5) when it was read.
    const std::vector<std::pair<int, SpecialKey>> extended = {{600, SpecialKey::Up}};
    // ncurses has no fixed number for such a key, so the code means Up only through the list
    // passed in.
    EXPECT_EQ(screen::translate_terminal_key(curses_io::input_of_curses_key(600, extended)).code,
              kUp);
    // 601 is next to a listed code but not in the list itself, so it must be ignored and not taken
    // for a neighbour.
    EXPECT_EQ(curses_io::input_of_curses_key(601, extended).kind, Input::Kind::Ignored);
}

// A name is a stem such as kUP, alone or with one modifier digit; the rows use each digit from 2
// to 8.
TEST(TerminalKeyTable, ExtendedNamesOfModifiedKeysAreTheKeysThemselves) {
    const struct {
        const char* name;
        SpecialKey key;
    } known[] = {
        {"kUP5", SpecialKey::Up},        {"kUP", SpecialKey::Up},
        {"kDN3", SpecialKey::Down},      {"kLFT6", SpecialKey::Left},
        {"kRIT2", SpecialKey::Right},    {"kHOM5", SpecialKey::Home},
        {"kEND7", SpecialKey::End},      {"kPRV3", SpecialKey::PageUp},
        {"kNXT5", SpecialKey::PageDown}, {"kIC4", SpecialKey::Insert},
        {"kDC8", SpecialKey::Delete},
    };
    for (const auto& name : known) {
        EXPECT_EQ(curses_io::key_of_capability_name(name.name), name.key) << name.name;
        // Understanding a name is not enough: it must also be in the list of names to look up, or
        // its key would never be found. The iterators come from separate calls, so each call has
        // to give the same list.
        EXPECT_NE(std::find(curses_io::modified_key_capability_names().begin(),
                            curses_io::modified_key_capability_names().end(), name.name),
                  curses_io::modified_key_capability_names().end())
            << name.name << " is never asked for";
    }
    // Near misses: a digit past 8, two digits, unknown stems, a letter where the digit belongs,
    // and an empty name.
    for (const char* other : {"kUP9", "kDN55", "kxIN", "kf5", "kDCX", ""})
        EXPECT_EQ(curses_io::key_of_capability_name(other), std::nullopt) << other;
}

// The bytes a terminal sent, as ncurses hands them on when it does not know their sequence:
// one character at a time, then nothing.
std::vector<screen::KeyEvent> keys_from(const std::string& bytes) {
    std::size_t at = 0;
    // Ignores the wait it is given, so no time passes in the test: running out of bytes plays the
    // part of a wait that timed out. It can be asked again after the end and still answers
    // nothing.
    const curses_io::EscapeSequenceReader::Source source = [&](int /*wait_ms*/) {
        if (at == bytes.size()) return Input{};
        // Through unsigned char, since a byte from 0x80 up could otherwise become a negative code
        // point.
        return character(static_cast<unsigned char>(bytes[at++]));
    };
    // One reader serves the whole string because it has to remember bytes between calls: "\x1b["
    // comes out as two keys, Escape and then '['.
    curses_io::EscapeSequenceReader reader(25);
    std::vector<screen::KeyEvent> keys;
    // The bound ends the test if the reader never reports Nothing. The longest case is 103 bytes,
    // far below it.
    for (int reads = 0; reads < 1000; ++reads) {
        const Input input = reader.next(source);
        if (input.kind == Input::Kind::Nothing) break;
        const screen::KeyEvent key = screen::translate_terminal_key(input);
        // An input without a code is dropped but does not end the loop, so in "n\x1b[99~o" the 'o'
        // after the unknown sequence is still read.
        if (key.code != 0) keys.push_back(key);
    }
    return keys;
}

std::vector<int> codes_of(const std::vector<screen::KeyEvent>& keys) {
    std::vector<int> codes;
    for (const screen::KeyEvent& key : keys) codes.push_back(key.code);
    return codes;
}

TEST(TerminalKeyTable, RawEscapeSequencesAreTheirKeysOrNothing) {
    using screen::key_code::kDelete;
    using screen::key_code::kDown;
    using screen::key_code::kEscape;
    using screen::key_code::kLeft;
    using screen::key_code::kRight;
    using screen::key_code::kUp;
    // A hex escape in C++ takes in every hex digit after it, so a new case with one of 0-9 or a-f
    // right after \x1b needs its literal split. An Escape inside an unfinished sequence drops that
    // sequence and starts afresh: "\x1b[12\x1b[A" gives just Up.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<int> codes;
    } cases[] = {
        {"Ctrl+Up", "\x1b[1;5A", {kUp}},
        {"Shift+Down", "\x1b[1;2B", {kDown}},
        {"Alt+Left", "\x1b[1;3D", {kLeft}},
        {"Ctrl+Shift+Right", "\x1b[1;6C", {kRight}},
        {"Ctrl+Home", "\x1b[1;5H", {kHome}},
        {"Ctrl+End", "\x1b[1;5F", {kEnd}},
        {"Ctrl+Page Up", "\x1b[5;5~", {kPageUp}},
        {"Shift+Page Down", "\x1b[6;2~", {kPageDown}},
        {"Alt+Insert", "\x1b[2;3~", {kInsert}},
        {"Ctrl+Delete", "\x1b[3;5~", {kDelete}},
        {"Up in application mode", "\x1bOA", {kUp}},
        {"Ctrl+Up of older terminals", "\x1bO5A", {kUp}},
        {"cursor up five: no key", "\x1b[5A", {}},
        {"Shift+Tab", "\x1b[Z", {9}},
        {"Ctrl+F5", "\x1b[15;5~", {kF5}},
        {"Ctrl+F2 (xterm)", "\x1b[1;5Q", {kF2}},
        {"Linux console F5", "\x1b[[E", {kF5}},
        {"unknown numbered key", "\x1b[99~", {}},
        {"unknown final", "\x1b[1;5Y", {}},
        {"unknown SS3", "\x1bOz", {}},
        {"a report, not a key", "\x1b[?1;2c", {}},
        {"a mouse report", "\x1b[<0;10;5M", {}},
        {"a key of the kitty protocol", "\x1b[97;5u", {}},
        {"too long for any key", "\x1b[" + std::string(100, '1') + "A", {}},
        {"cut short", "\x1b[1;5", {}},
        {"cut short by another", "\x1b[12\x1b[A", {kUp}},
        {"Escape alone", "\x1b", {kEscape}},
        {"Alt+letter: Escape and the letter", "\x1bx", {kEscape, 'x'}},
        {"Alt+[", "\x1b[", {kEscape, '['}},
        {"Escape twice", "\x1b\x1b", {kEscape, kEscape}},
        {"letters around", "n\x1b[99~o", {'n', 'o'}},
    };
    // Whole lists are compared, so an extra key, a lost one or a changed order fails as well as a
    // wrong code.
    for (const auto& key : cases) EXPECT_EQ(codes_of(keys_from(key.bytes)), key.codes) << key.what;
}

TEST(Cp437ToUnicode, ShowsEachByteAsItsCodePage437Character) {
    const screen::Cp437ToUnicode unicode;
    EXPECT_EQ(unicode['A'], L'A');
    EXPECT_EQ(unicode['~'], L'~');
    EXPECT_EQ(unicode[166], L'\u00AA') << "the sides of the title box";
    EXPECT_EQ(unicode[176], L'\u2591');
    EXPECT_EQ(unicode[219], L'\u2588');
    // Byte 225 serves as both sharp s and beta in code page 437; the sharp s is expected here.
    EXPECT_EQ(unicode[225], L'\u00DF');
    // A no-break space, not the ordinary space of byte 32.
    EXPECT_EQ(unicode[255], L'\u00A0');
    // Control bytes never reach the terminal as controls.
    for (const int control : {0, 7, 10, 13, 27, 31, 127}) {
        EXPECT_EQ(unicode[static_cast<unsigned char>(control)], L'?') << control;
    }
}

}  // namespace
