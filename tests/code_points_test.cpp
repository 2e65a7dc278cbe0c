// Code points from UTF-8 and UTF-16, as every front end reads its keys' text: strict, so that
// what is no character never becomes one.
#include "screen/code_points.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screen::only_character;
using screen::Utf8Decoder;
using Step = Utf8Decoder::Step;

// One UTF-8 input and the code point it must give. Zero doubles as the answer for no character, so
// U+0000 itself can't be told from a rejection here. The bytes come from string literals, which
// end at the first NUL, so a case holding a NUL byte would need an explicit length.
struct Utf8Case {
    const char* what;
    std::string bytes;
    char32_t character;  // 0: no character
};

// The accepted cases sit on both sides of each change of length (0x7F and 0x80, 0x7FF and 0x800,
// 0xFFFF and 0x10000) and around the surrogate gap; the rejected ones lie just past those edges.
// The last literal is in two pieces because a hex escape takes in every hex digit that follows, so
// the A would otherwise join the C3.
const Utf8Case kUtf8Cases[] = {
    {"ASCII", "a", U'a'},
    {"the last of one byte", "\x7F", 0x7F},
    {"the first of two bytes", "\xC2\x80", 0x80},
    {"a letter of two bytes", "\xC3\xA9", 0xE9},
    {"the last of two bytes", "\xDF\xBF", 0x7FF},
    {"the first of three bytes", "\xE0\xA0\x80", 0x800},
    {"the euro sign", "\xE2\x82\xAC", 0x20AC},
    {"the last before the surrogates", "\xED\x9F\xBF", 0xD7FF},
    {"the first after the surrogates", "\xEE\x80\x80", 0xE000},
    {"the last of three bytes", "\xEF\xBF\xBF", 0xFFFF},
    {"the first of four bytes", "\xF0\x90\x80\x80", 0x10000},
    {"an emoji", "\xF0\x9F\x98\x80", 0x1F600},
    {"the last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF},
    {"nothing", "", 0},
    {"two characters", "ab", 0},
    {"a character and more", "\xC3\xA9!", 0},
    {"overlong NUL", "\xC0\x80", 0},
    {"overlong of two bytes", "\xC1\xBF", 0},
    {"overlong of three bytes", "\xE0\x9F\xBF", 0},
    {"overlong of four bytes", "\xF0\x8F\xBF\xBF", 0},
    {"the first surrogate", "\xED\xA0\x80", 0},
    {"the last surrogate", "\xED\xBF\xBF", 0},
    {"just above U+10FFFF", "\xF4\x90\x80\x80", 0},
    {"a lead byte past F4", "\xF5\x80\x80\x80", 0},
    {"bytes never in UTF-8", "\xFE", 0},
    {"a continuation alone", "\x80", 0},
    {"cut after its lead", "\xC3", 0},
    {"three bytes cut after two", "\xE2\x82", 0},
    {"four bytes cut after three", "\xF0\x9F\x98", 0},
    {"a lead byte and ASCII",
     "\xC3"
     "A",
     0},
};

TEST(CodePoints, OnlyCharacterOfUtf8) {
    for (const Utf8Case& c : kUtf8Cases) {
        // Both sides are compared as plain numbers, so a failure prints code points rather than
        // characters.
        EXPECT_EQ(static_cast<unsigned>(only_character(c.bytes)),
                  static_cast<unsigned>(c.character))
            << c.what;
    }
}

// The steps of each byte fed one at a time.
std::vector<Step> steps_of(const std::string& bytes, Utf8Decoder& decoder) {
    // The decoder belongs to the caller, so a character left unfinished by one call goes on in the
    // next. A byte answered with cut_short is not fed again here; the caller has to do that.
    std::vector<Step> steps;
    // Where char is signed, the byte C3 holds -61; the cast hands it on as 195.
    for (const char byte : bytes) steps.push_back(decoder.feed(static_cast<unsigned char>(byte)));
    return steps;
}

// Two failures are kept apart: invalid uses up a byte that can't begin a character, while
// cut_short ends a character already begun and leaves the byte to be fed again. E0 passes alone as
// a lead, and only the 80 after it, below the least allowed A0, shows the form to be overlong.
TEST(CodePoints, Utf8DecoderSaysWhatEachByteDid) {
    const struct {
        const char* what;
        std::string bytes;
        std::vector<Step> steps;
        // Read only when the steps end in a character; the zeros in the other rows are not
        // compared.
        char32_t last;  // the character after the last step, when it is one
    } cases[] = {
        {"ASCII", "A", {Step::character}, U'A'},
        {"four bytes",
         "\xF0\x9F\x98\x80",
         {Step::more, Step::more, Step::more, Step::character},
         0x1F600},
        {"a continuation alone is spent", "\xBF", {Step::invalid}, 0},
        {"a lead byte of no character is spent", "\xC0", {Step::invalid}, 0},
        {"a character cut by ASCII leaves the ASCII unspent",
         "\xE2\x82"
         "A",
         {Step::more, Step::more, Step::cut_short},
         0},
        {"an overlong form is cut at its second byte",
         "\xE0\x80",
         {Step::more, Step::cut_short},
         0},
        {"a surrogate is cut at its second byte", "\xED\xA0", {Step::more, Step::cut_short}, 0},
        {"above U+10FFFF is cut at its second byte", "\xF4\x90", {Step::more, Step::cut_short}, 0},
        {"a lead byte cut by another", "\xC3\xC3", {Step::more, Step::cut_short}, 0},
    };
    for (const auto& c : cases) {
        Utf8Decoder decoder;
        EXPECT_EQ(steps_of(c.bytes, decoder), c.steps) << c.what;
        if (c.steps.back() == Step::character) {
            EXPECT_EQ(static_cast<unsigned>(decoder.character()), static_cast<unsigned>(c.last))
                << c.what;
        }
        // No case ends in Step::more, so whether the last byte completed, failed or cut a
        // character, nothing may be left begun.
        EXPECT_FALSE(decoder.pending()) << c.what;
    }
}

TEST(CodePoints, Utf8DecoderStartsAfreshAfterACharacterCutShort) {
    Utf8Decoder decoder;
    EXPECT_EQ(steps_of("\xE2\x82", decoder), (std::vector{Step::more, Step::more}));
    EXPECT_TRUE(decoder.pending());
    // The byte that cut it short begins a character of its own.
    EXPECT_EQ(decoder.feed(0xC3), Step::cut_short);
    EXPECT_FALSE(decoder.pending());
    // C3 is sent a second time because cut_short did not take it in. With A9 it gives (3 << 6) +
    // 0x29 = 0xE9.
    EXPECT_EQ(steps_of("\xC3\xA9", decoder), (std::vector{Step::more, Step::character}));
    EXPECT_EQ(static_cast<unsigned>(decoder.character()), 0xE9u);
    // This lead byte is left waiting on purpose: without the reset, the z would be reported as
    // cut_short.
    decoder.feed(0xC3);
    decoder.reset();
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(decoder.feed('z'), Step::character) << "reset forgets the character begun";
}

TEST(CodePoints, OnlyCharacterOfUtf16) {
    const struct {
        const char* what;
        // A character above U+FFFF takes two units: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600. The broken sequences are built from numeric units because a universal
        // character name may not name a surrogate.
        std::u16string units;
        char32_t character;
    } cases[] = {
        {"ASCII", u"a", U'a'},
        {"a letter", u"\u00E9", 0xE9},
        {"the last before the surrogates", u"\uD7FF", 0xD7FF},
        {"the last of one unit", u"\uFFFF", 0xFFFF},
        {"the first pair", u"\U00010000", 0x10000},
        {"an emoji", u"\U0001F600", 0x1F600},
        {"the last pair", u"\U0010FFFF", 0x10FFFF},
        {"nothing", u"", 0},
        {"two characters", u"ab", 0},
        {"a pair and more", u"\U0001F600!", 0},
        {"a high surrogate alone", std::u16string(1, char16_t{0xD800}), 0},
        {"a low surrogate alone", std::u16string(1, char16_t{0xDFFF}), 0},
        {"a pair the wrong way round", std::u16string{char16_t{0xDC00}, char16_t{0xD800}}, 0},
        {"a high surrogate and a letter", std::u16string{char16_t{0xD83D}, u'a'}, 0},
        {"two high surrogates", std::u16string{char16_t{0xD83D}, char16_t{0xD83D}}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<unsigned>(only_character(std::u16string_view(c.units))),
                  static_cast<unsigned>(c.character))
            << c.what;
    }
}

}  // namespace
