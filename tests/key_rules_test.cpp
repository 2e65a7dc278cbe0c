// The key rules every front end shares: which code and typed entry a character or a named key
// gives.
#include "screen/key_rules.h"

#include <gtest/gtest.h>

#include "screen/key_codes.h"

namespace {

using screen::press_of_character;

TEST(KeyRules, CharactersOfOtherKeyboardsGiveTheirFontByteOrACodeOfTheirOwn) {
    struct Case {
        char32_t character;
        int code;
        std::string typed;
    };
    // There are three outcomes: a character with a font byte gives that byte as code and text, one
    // without a glyph gives kCharacterBase plus its code point and types "?", and a control
    // character gives code 0 and no text.
    const Case cases[] = {
        {U'a', 'a', "a"},
        {U'~', '~', "~"},
        {U'\u00E4', 0x84, "\x84"},                                    // a umlaut
        {U'\u00DF', 0xE1, "\xE1"},                                    // sharp s
        {U'\u00E9', 0x82, "\x82"},                                    // e acute
        {U'\u00F8', screen::key_code::kCharacterBase + 0xF8, "?"},    // o slash: no glyph
        {U'\u20AC', screen::key_code::kCharacterBase + 0x20AC, "?"},  // euro sign
        {U'\u00A7', screen::key_code::kCharacterBase + 0xA7, "?"},    // section sign
        {U'\x1B', 0, ""},                                             // control characters
        {U'\x7F', 0, ""},
    };
    for (const Case& c : cases) {
        const screen::KeyEvent press = press_of_character(c.character);
        EXPECT_EQ(press.code, c.code) << static_cast<unsigned>(c.character);
        EXPECT_EQ(press.typed, c.typed) << static_cast<unsigned>(c.character);
    }
}

TEST(KeyRules, NoCharacterBeyondAsciiTakesTheCodeOfAnotherKey) {
    using namespace screen::key_code;
    // Starts above the control characters 0x80 to 0x9F and runs to the last Unicode code point,
    // surrogates included.
    for (char32_t c = 0xA0; c <= 0x10FFFF; ++c) {
        const int code = press_of_character(c).code;
        // Font bytes such as 0x84, which is 132, fall into the first range; characters without a
        // glyph fall into the second. A code from 0 to 127 would collide with ASCII and fails.
        const bool own_range = (code >= 128 && code <= 255) || code >= kCharacterBase;
        ASSERT_TRUE(own_range) << "U+" << std::hex << static_cast<unsigned>(c) << " gives " << code;
        ASSERT_FALSE(press_of_character(c).typed.empty());
    }
    EXPECT_EQ(screen::press_of_unlisted_key(0xFE51).code, kUnlistedKeyBase + 0xFE51);
    EXPECT_TRUE(screen::press_of_unlisted_key(0xFE51).typed.empty());
}

TEST(KeyRules, NamedKeysTypeTheirByteTheirScanCodeOrNothing) {
    using screen::NamedKey;
    using screen::press_of_named_key;
    EXPECT_EQ(press_of_named_key(NamedKey::Enter).typed, "\r");
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and be empty.
    EXPECT_EQ(press_of_named_key(NamedKey::Up).typed, std::string("\0H", 2));
    EXPECT_EQ(press_of_named_key(NamedKey::F11).code, 133 * 256);
    EXPECT_EQ(press_of_named_key(NamedKey::AltRight).code, screen::key_code::kAltRight);
    EXPECT_TRUE(press_of_named_key(NamedKey::AltRight).typed.empty());
    EXPECT_EQ(press_of_named_key(NamedKey::Pause).code, screen::key_code::kPause);
}

}  // namespace
