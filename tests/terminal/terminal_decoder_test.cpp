// The terminal's bytes as the game decodes them: keys of every terminal the game meets, what is
// no key read whole and typing nothing, UTF-8 with a broken byte costing only itself, the
// bounds on what a sequence may cost, and Escape told apart by the passing of time. Every case
// gives the same inputs however its bytes are split between reads.
#include "frontends/terminal/terminal_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/terminal/terminal_key_table.h"
#include "screen/key_codes.h"

namespace {

using terminal::Input;
using terminal::SpecialKey;
using terminal::TerminalDecoder;
using Inputs = std::vector<Input>;

// Results are compared through `describe`, which prints every field, so a field that means nothing
// for a kind still has to match. For characters, ignored input and reports the key is therefore
// expected to be `Up`, a filler and not an arrow key.
Input ch(char32_t code_point) {
    return {Input::Kind::Character, static_cast<int>(code_point), SpecialKey::Up};
}
// `value` stays 0 for each key but `Function`, where it carries the number: `fn(5)` is the key
// `Function` with value 5.
Input key(SpecialKey which, int value = 0) {
    return {Input::Kind::Key, value, which};
}
Input fn(int number) {
    return key(SpecialKey::Function, number);
}
Input ignored() {
    return {Input::Kind::Ignored, 0, SpecialKey::Up};
}
Input report(int row, int column) {
    Input input{Input::Kind::CursorReport, 0, SpecialKey::Up};
    input.row = row;
    input.column = column;
    return input;
}
// Escape is expected as the character 0x1B, not as a `SpecialKey`, so a lone Escape and the Escape
// in front of an Alt key look the same.
const Input kEscape = ch(0x1B);

// Turning the inputs into text lets one EXPECT_EQ compare whole lists and print both sides on
// failure. The numbers are the enums' underlying values, followed by the row and column that only
// a cursor report sets.
std::string describe(const Inputs& inputs) {
    std::string text;
    for (const Input& input : inputs) {
        text += "{" + std::to_string(static_cast<int>(input.kind)) + "," +
                std::to_string(input.value) + "," + std::to_string(static_cast<int>(input.key)) +
                "," + std::to_string(input.row) + "," + std::to_string(input.column) + "} ";
    }
    return text;
}

// `bytes` fed in pieces cut at `cuts` (increasing offsets), then the time up.
Inputs decoded(const std::string& bytes, const std::vector<std::size_t>& cuts = {},
               bool report_awaited = false) {
    TerminalDecoder decoder;
    decoder.await_cursor_report(report_awaited);
    Inputs inputs;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        // With the cut {1}, `\x1b[A` arrives as `\x1b` and then `[A`, as if two reads had split
        // it. The offsets must increase, since each piece runs from the last cut to this one.
        decoder.feed(std::string_view(bytes).substr(from, cut - from), inputs);
        from = cut;
    }
    decoder.feed(std::string_view(bytes).substr(from), inputs);
    // The time running out settles what is still half read, such as a lone Escape. After complete
    // input it must add nothing, so each case can go through it, and afterwards nothing may be
    // pending.
    decoder.time_out(inputs);
    EXPECT_FALSE(decoder.pending());
    return inputs;
}

struct Case {
    const char* what;
    // A std::string rather than a C string, because a case may hold a zero byte: Ctrl+Space is
    // `std::string(1, '\0')`, which a plain literal would turn into no bytes at all.
    std::string bytes;
    Inputs inputs;
};

// Checks each case whole, cut at every byte boundary, and cut between all its bytes.
void check(const Case& c, bool report_awaited = false) {
    // The six bytes of `\x1b[1;5A` are decoded seven times: whole, with one cut at each of the
    // five inner boundaries, and a byte at a time. Each round uses a new decoder, so no state
    // carries over from one split to the next.
    EXPECT_EQ(describe(decoded(c.bytes, {}, report_awaited)), describe(c.inputs)) << c.what;
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
        EXPECT_EQ(describe(decoded(c.bytes, {cut}, report_awaited)), describe(c.inputs))
            << c.what << ", cut after " << cut << " bytes";
    }
    std::vector<std::size_t> every;
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) every.push_back(cut);
    EXPECT_EQ(describe(decoded(c.bytes, every, report_awaited)), describe(c.inputs))
        << c.what << ", a byte at a time";
}

// Modifiers are dropped: Shift+Up, Ctrl+Up and plain Up all give `Up`. The function keys' numbers
// have gaps, so they cannot be worked out by subtraction: F5 is 15 but F6 is 17, F10 is 21 but F11
// is 23. The shifted keys that a Linux console sends as F13 to F20 come out as F1 to F8.
TEST(TerminalDecoder, KeysOfXtermScreenTmuxRxvtAndTheLinuxConsole) {
    using K = SpecialKey;
    const Case cases[] = {
        {"letters, digits, a control byte and DEL",
         "aZ7\x01\x7f",
         {ch('a'), ch('Z'), ch('7'), ch(1), ch(0x7F)}},
        {"Enter and Tab", "\r\n\t", {ch('\r'), ch('\n'), ch('\t')}},
        {"Ctrl+Space", std::string(1, '\0'), {ch(0)}},
        {"Up", "\x1b[A", {key(K::Up)}},
        {"Down", "\x1b[B", {key(K::Down)}},
        {"Right", "\x1b[C", {key(K::Right)}},
        {"Left", "\x1b[D", {key(K::Left)}},
        {"Home", "\x1b[H", {key(K::Home)}},
        {"End", "\x1b[F", {key(K::End)}},
        {"keypad centre", "\x1b[E", {key(K::KeypadCenter)}},
        {"Up in application mode", "\x1bOA", {key(K::Up)}},
        {"Home in application mode", "\x1bOH", {key(K::Home)}},
        {"Shift+Up (kri)", "\x1b[1;2A", {key(K::Up)}},
        {"Shift+Down (kind)", "\x1b[1;2B", {key(K::Down)}},
        {"Shift+Left", "\x1b[1;2D", {key(K::Left)}},
        {"Shift+Right", "\x1b[1;2C", {key(K::Right)}},
        {"Shift+Home", "\x1b[1;2H", {key(K::Home)}},
        {"Shift+End", "\x1b[1;2F", {key(K::End)}},
        {"Ctrl+Up", "\x1b[1;5A", {key(K::Up)}},
        {"Alt+Left", "\x1b[1;3D", {key(K::Left)}},
        {"Ctrl+Shift+Right", "\x1b[1;6C", {key(K::Right)}},
        {"Ctrl+Home", "\x1b[1;5H", {key(K::Home)}},
        {"Ctrl+End", "\x1b[1;5F", {key(K::End)}},
        {"Ctrl+Up of older terminals", "\x1bO5A", {key(K::Up)}},
        {"Home (VT220)", "\x1b[1~", {key(K::Home)}},
        {"Insert", "\x1b[2~", {key(K::Insert)}},
        {"Delete", "\x1b[3~", {key(K::Delete)}},
        {"End (VT220)", "\x1b[4~", {key(K::End)}},
        {"Page Up", "\x1b[5~", {key(K::PageUp)}},
        {"Page Down", "\x1b[6~", {key(K::PageDown)}},
        {"Home (rxvt)", "\x1b[7~", {key(K::Home)}},
        {"End (rxvt)", "\x1b[8~", {key(K::End)}},
        {"Shift+Insert", "\x1b[2;2~", {key(K::Insert)}},
        {"Shift+Delete", "\x1b[3;2~", {key(K::Delete)}},
        {"Shift+Page Up", "\x1b[5;2~", {key(K::PageUp)}},
        {"Shift+Page Down", "\x1b[6;2~", {key(K::PageDown)}},
        {"Ctrl+Page Up", "\x1b[5;5~", {key(K::PageUp)}},
        {"Alt+Insert", "\x1b[2;3~", {key(K::Insert)}},
        {"Ctrl+Delete", "\x1b[3;5~", {key(K::Delete)}},
        {"Shift+Tab", "\x1b[Z", {key(K::BackTab)}},
        {"F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {fn(1), fn(2), fn(3), fn(4)}},
        {"F1 to F4 (VT220)", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {fn(1), fn(2), fn(3), fn(4)}},
        {"F5 to F8", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~", {fn(5), fn(6), fn(7), fn(8)}},
        {"F9 to F12", "\x1b[20~\x1b[21~\x1b[23~\x1b[24~", {fn(9), fn(10), fn(11), fn(12)}},
        {"Shift+F1 (xterm's F13)", "\x1b[1;2P", {fn(1)}},
        {"Shift+F2 (xterm's F14)", "\x1b[1;2Q", {fn(2)}},
        {"Ctrl+F2", "\x1b[1;5Q", {fn(2)}},
        {"Ctrl+F3", "\x1b[1;5R", {fn(3)}},
        {"F3 without modifiers", "\x1b[R", {fn(3)}},
        {"Ctrl+F5", "\x1b[15;5~", {fn(5)}},
        {"Shift+F12", "\x1b[24;2~", {fn(12)}},
        {"Linux console F1 to F5",
         "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {fn(1), fn(2), fn(3), fn(4), fn(5)}},
        {"Linux console keypad centre", "\x1b[G", {key(K::KeypadCenter)}},
        {"Linux console Shift+F1 to Shift+F8 (F13 to F20)",
         "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
         {fn(1), fn(2), fn(3), fn(4), fn(5), fn(6), fn(7), fn(8)}},
        {"rxvt's Shift+arrows",
         "\x1b[a\x1b[b\x1b[c\x1b[d",
         {key(K::Up), key(K::Down), key(K::Right), key(K::Left)}},
        {"rxvt's Ctrl+arrows",
         "\x1bOa\x1bOb\x1bOc\x1bOd",
         {key(K::Up), key(K::Down), key(K::Right), key(K::Left)}},
        {"rxvt's Ctrl+Insert, Shift+Delete, Ctrl+Shift+Page Up",
         "\x1b[2^\x1b[3$\x1b[5@",
         {key(K::Insert), key(K::Delete), key(K::PageUp)}},
        {"rxvt's Shift+Home and Ctrl+F1", "\x1b[7$\x1b[11^", {key(K::Home), fn(1)}},
        {"keypad Enter and corners in application mode",
         "\x1bOM\x1bOw\x1bOy\x1bOq\x1bOs\x1bOu",
         {key(K::Enter), key(K::Home), key(K::PageUp), key(K::End), key(K::PageDown),
          key(K::KeypadCenter)}},
    };
    for (const Case& c : cases) check(c);
}

// Every modifier xterm numbers (2 Shift, 3 Alt, 4 Shift+Alt, 5 Ctrl, 6 Shift+Ctrl, 7 Alt+Ctrl,
// 8 all three) on every cursor and editing key: the key itself, as the descriptions' kUP5,
// kDC3, kHOM2... name them.
TEST(TerminalDecoder, EachModifierOnEachCursorAndEditingKeyIsTheKeyItself) {
    using K = SpecialKey;
    // `before` is the number ahead of the semicolon and `after` the final byte. Page Up with
    // modifier 3 becomes `\x1b[5;3~`, and Left with the same modifier `\x1b[1;3D`.
    const struct {
        std::string before;
        std::string after;
        SpecialKey key;
    } keys[] = {
        {"1", "A", K::Up},     {"1", "B", K::Down},     {"1", "D", K::Left},
        {"1", "C", K::Right},  {"1", "H", K::Home},     {"1", "F", K::End},
        {"5", "~", K::PageUp}, {"6", "~", K::PageDown}, {"2", "~", K::Insert},
        {"3", "~", K::Delete},
    };
    for (const auto& k : keys) {
        // The modifier is a character, so adding it to the string appends the digit itself. The
        // loop starts at 2 because 1 stands for no modifier. Ten keys with seven modifiers make 70
        // sequences, each checked at every split.
        for (char modifier = '2'; modifier <= '8'; ++modifier) {
            const std::string bytes = "\x1b[" + k.before + ";" + modifier + k.after;
            // The sequence serves as its own label; the pointer holds because `bytes` outlives the
            // call.
            check({bytes.c_str(), bytes, {key(k.key)}});
        }
    }
}

TEST(TerminalDecoder, WhatIsNoKeyIsReadWholeAndTypesNothing) {
    // One `ignored()` stands for one whole sequence, so a sequence that leaked its tail would show
    // up as extra characters. An X10 mouse report takes exactly three bytes after `\x1b[M`,
    // whatever they are: in `\x1b[M !!x` the space and both marks belong to it and only `x` is
    // typed, and even three escapes there start nothing. Some literals are split in two because a
    // hex escape takes in every hex digit after it: `\xff` followed directly by `c` would be read
    // as one escape.
    const Case cases[] = {
        {"cursor up five", "\x1b[5A", {ignored()}},
        {"unknown numbered key", "\x1b[99~", {ignored()}},
        {"unknown final", "\x1b[1;5Y", {ignored()}},
        {"unknown SS3", "\x1bOz", {ignored()}},
        {"a device attributes report", "\x1b[?1;2c", {ignored()}},
        {"a key of the kitty protocol", "\x1b[97;5u", {ignored()}},
        {"focus in and out", "\x1b[I\x1b[O", {ignored(), ignored()}},
        {"bracketed paste's marks", "\x1b[200~x\x1b[201~", {ignored(), ch('x'), ignored()}},
        {"an intermediate", "\x1b[1 q", {ignored()}},
        {"a mode report (\"$\" then a final)", "\x1b[2;1$y", {ignored()}},
        {"SGR mouse press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", {ignored(), ignored()}},
        {"X10 mouse report", "\x1b[M !!x", {ignored(), ch('x')}},
        {"X10 mouse report of letters and high bytes",
         "\x1b[MAB\xff"
         "c",
         {ignored(), ch('c')}},
        {"X10 mouse report of escapes",
         "\x1b[M\x1b\x1b\x1b"
         "c",
         {ignored(), ch('c')}},
        {"OSC ended by BEL", "\x1b]0;title\x07z", {ignored(), ch('z')}},
        {"OSC ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\z", {ignored(), ch('z')}},
        {"DCS", "\x1bP1$r0m\x1b\\z", {ignored(), ch('z')}},
        {"APC", "\x1b_Gi=1;OK\x1b\\z", {ignored(), ch('z')}},
        {"PM", "\x1b^note\x1b\\z", {ignored(), ch('z')}},
        {"SOS", "\x1bXanything\x1b\\z", {ignored(), ch('z')}},
        {"a string with UTF-8 and controls", "\x1b]2;\xc3\xa9\r\n\x07z", {ignored(), ch('z')}},
        {"a string cut by another sequence", "\x1b]0;t\x1b[A", {ignored(), key(SpecialKey::Up)}},
        {"cut short by another", "\x1b[12\x1b[A", {ignored(), key(SpecialKey::Up)}},
        {"cut short by a letter's control", "\x1b[12\rx", {ignored(), ch('\r'), ch('x')}},
        {"letters around", "n\x1b[99~o", {ch('n'), ignored(), ch('o')}},
    };
    for (const Case& c : cases) check(c);
}

TEST(TerminalDecoder, EscapeAndAltKeysAsTheyCome) {
    // What happens to an unfinished sequence depends on how far it got. With only its introducer
    // read, it was an Alt key: `\x1b[` gives Escape and `[`. Once a parameter has come it can no
    // longer be typing, so `\x1b[1;5` gives a single ignored input. A control byte draws the same
    // line: `\x1b[\r` gives three characters, while `\x1b[12\r` gives an ignored input and Enter.
    const Case cases[] = {
        {"Escape alone", "\x1b", {kEscape}},
        {"Escape twice", "\x1b\x1b", {kEscape, kEscape}},
        {"Escape then a key", "\x1b\x1b[A", {kEscape, key(SpecialKey::Up)}},
        {"Alt+letter", "\x1bx", {kEscape, ch('x')}},
        {"Alt+Enter", "\x1b\r", {kEscape, ch('\r')}},
        {"Alt+Space", "\x1b ", {kEscape, ch(' ')}},
        {"Alt+é", "\x1b\xc3\xa9", {kEscape, ch(0xE9)}},
        {"Alt+[", "\x1b[", {kEscape, ch('[')}},
        {"Alt+O", "\x1bO", {kEscape, ch('O')}},
        {"Alt+]", "\x1b]", {kEscape, ch(']')}},
        {"Alt+P", "\x1bP", {kEscape, ch('P')}},
        {"Alt+[ then Enter", "\x1b[\r", {kEscape, ch('['), ch('\r')}},
        {"a sequence cut short", "\x1b[1;5", {ignored()}},
        {"a mouse report cut short", "\x1b[M !", {ignored()}},
        {"a string cut short", "\x1b]0;tit", {ignored()}},
        {"a string's ST cut short", "\x1b]0;t\x1b", {ignored()}},
        {"a character cut short", "\xe2\x82", {ignored()}},
    };
    for (const Case& c : cases) check(c);
}

TEST(TerminalDecoder, Utf8WithEachBrokenByteCostingOnlyItself) {
    // A valid start that breaks off counts once: `\xf0\x9f\x98` before `z` is one ignored input. A
    // pair that can never be valid costs its lead byte alone, and the rest are then strays: after
    // `\xe0` the next byte must be at least 0xA0, so `\xe0\x80\xaf` gives three. The same rule
    // rejects surrogates (`\xed` allows at most 0x9F next) and code points past U+10FFFF (`\xf4`
    // allows at most 0x8F).
    const Case cases[] = {
        {"two, three and four bytes",
         "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
         {ch(0xE9), ch(0x20AC), ch(0x1F600)}},
        {"the last code point", "\xf4\x8f\xbf\xbf", {ch(0x10FFFF)}},
        {"a lead byte cut short",
         "ab\xc3"
         "cd",
         {ch('a'), ch('b'), ignored(), ch('c'), ch('d')}},
        {"a lead byte before an escape", "\xc3\x1b[A", {ignored(), key(SpecialKey::Up)}},
        {"a stray continuation byte",
         "a\x80"
         "b",
         {ch('a'), ignored(), ch('b')}},
        {"bytes that start nothing",
         "\xff\xfe\xc0\xc1\xf5",
         {ignored(), ignored(), ignored(), ignored(), ignored()}},
        {"an overlong slash", "\xc0\xaf", {ignored(), ignored()}},
        {"an overlong of three bytes", "\xe0\x80\xaf", {ignored(), ignored(), ignored()}},
        {"an overlong of four bytes",
         "\xf0\x80\x80\xaf",
         {ignored(), ignored(), ignored(), ignored()}},
        {"a surrogate", "\xed\xa0\x80", {ignored(), ignored(), ignored()}},
        {"past U+10FFFF", "\xf4\x90\x80\x80", {ignored(), ignored(), ignored(), ignored()}},
        {"three of four bytes, then a letter", "\xf0\x9f\x98z", {ignored(), ch('z')}},
        {"8-bit CSI is no control",
         "\x9b"
         "A",
         {ignored(), ch('A')}},
    };
    for (const Case& c : cases) check(c);
}

TEST(TerminalDecoder, InAnEightBitCodesetEachByteAboveAsciiIsACharacter) {
    TerminalDecoder decoder;
    // In this mode a byte such as `\xc3` is a complete character instead of a lead byte that waits
    // for more. Escape sequences are still read as usual, and 0x9B is still ignored rather than
    // taken as an 8-bit CSI.
    decoder.read_single_bytes(true);
    Inputs inputs;
    decoder.feed(
        "\xe9\xaa\x9b"
        "A\x1b[A\xc3",
        inputs);
    EXPECT_EQ(describe(inputs),
              describe({ch(0xE9), ch(0xAA), ignored(), ch('A'), key(SpecialKey::Up), ch(0xC3)}));
    // No time-out is given here: the final `\xc3` must already have been delivered, with nothing
    // left waiting.
    EXPECT_FALSE(decoder.pending());
}

TEST(TerminalDecoder, ACursorReportIsOneUnlessItLooksLikeF3WhenNoneIsAwaited) {
    // Row 12 cannot be mistaken for a key, because a modified F3 has 1 as its first number. So
    // this report is recognised even when none is awaited.
    check({"a report", "\x1b[12;40R", {report(12, 40)}});
    // The same bytes `\x1b[1;5R` mean Ctrl+F3 or a cursor at row 1, column 5. Nothing in them
    // tells which, so the decoder has to be told whether a report is expected, and the next two
    // checks differ only in that flag.
    check({"a report at row 1, none awaited: Ctrl+F3", "\x1b[1;5R", {fn(3)}});
    check({"a report at row 1, awaited", "\x1b[1;5R", {report(1, 5)}}, true);
    check({"awaited, keys stay keys",
           "\x1b[1;5A\x1b[3~x",
           {key(SpecialKey::Up), key(SpecialKey::Delete), ch('x')}},
          true);
    // A report needs both a row and a column, so even while one is awaited a single number gives
    // neither a report nor F3.
    check({"one number is no report", "\x1b[12R", {ignored()}}, true);
}

TEST(TerminalDecoder, ASequenceAndAStringCostBoundedMemoryAndTimeAtAnyLength) {
    TerminalDecoder decoder;
    Inputs inputs;
    decoder.feed("\x1b[", inputs);
    const std::string parameters(1000, '1');
    for (int piece = 0; piece < 1000; ++piece) {
        decoder.feed(parameters, inputs);
        // Checked after each of the thousand pieces, so the bound has to hold while the sequence
        // is growing and not just at its end.
        ASSERT_LE(decoder.pending_bytes(), TerminalDecoder::kLongestSequence);
    }
    // `A` is the final byte that ends the overlong sequence. It must give one ignored input, not
    // `Up`, and none of the million digits may be typed; `z` shows that normal reading has
    // resumed.
    decoder.feed("Az", inputs);
    EXPECT_EQ(describe(inputs), describe({ignored(), ch('z')})) << "a million parameter bytes";

    // The leading `2;` counts towards the length, hence the minus 2: the text between `\x1b]` and
    // BEL is exactly `kLongestString` bytes and is still swallowed whole. In the check after it
    // there is one byte more and no terminator; the string is dropped with that extra byte, so no
    // `x` is typed and reading resumes at `y`.
    check({"a string as long as any may be",
           "\x1b]2;" + std::string(TerminalDecoder::kLongestString - 2, 'x') + "\x07z",
           {ignored(), ch('z')}});
    // Longer, it is given up and what follows is read afresh.
    check({"a string longer than any may be",
           "\x1b]" + std::string(TerminalDecoder::kLongestString + 1, 'x') + "yz",
           {ignored(), ch('y'), ch('z')}});
}

TEST(TerminalDecoder, NothingIsGivenUpUntilTheTimeIsUp) {
    // These stop in different states: after Escape alone, after an introducer, among parameters,
    // inside a string, inside a UTF-8 character and before a mouse report's three bytes. Feeding
    // must hold each one back, because more bytes could still complete it; only `time_out` may
    // turn it into input.
    for (const std::string half : {"\x1b", "\x1b[", "\x1b[1;", "\x1b]0;t", "\xe2\x82", "\x1b[M"}) {
        TerminalDecoder decoder;
        Inputs inputs;
        decoder.feed(half, inputs);
        EXPECT_TRUE(inputs.empty()) << describe(inputs);
        EXPECT_TRUE(decoder.pending());
        decoder.time_out(inputs);
        EXPECT_FALSE(inputs.empty());
        EXPECT_FALSE(decoder.pending());
    }
    TerminalDecoder decoder;
    Inputs inputs;
    decoder.time_out(inputs);
    EXPECT_TRUE(inputs.empty()) << "with nothing half read, time changes nothing";
}

// What the game makes of a few decoded sequences: the keys of the window.
TEST(TerminalDecoder, DecodedKeysAreTheGamesKeys) {
    // Here the decoder's result goes on through `translate_terminal_key`. Ctrl+Up and Ctrl+Delete
    // must give the plain keys' codes, Shift+Tab the code 9 of Tab itself, and the byte 0x7F the
    // code 8 of Backspace.
    const struct {
        std::string bytes;
        int code;
    } cases[] = {
        {"\x1b[1;5A", screen::key_code::kUp},
        {"\x1b[3;5~", screen::key_code::kDelete},
        {"\x1b[[E", 63 * 256},
        {"\x1b[Z", 9},
        {"\x1b", screen::key_code::kEscape},
        {"\x7f", 8},
    };
    for (const auto& c : cases) {
        const Inputs inputs = decoded(c.bytes);
        // An ASSERT, since the next line reads `inputs[0]`, which an empty result would not have.
        ASSERT_EQ(inputs.size(), 1u);
        EXPECT_EQ(terminal::translate_terminal_key(inputs[0]).code, c.code);
    }
}

}  // namespace
