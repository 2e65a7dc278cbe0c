#pragma once

// Unicode code points from the texts front ends are handed: UTF-8 (X, the browser, the
// terminal's bytes) and UTF-16 (Windows). One strict reading for all of them: an overlong form,
// a surrogate, a code point above U+10FFFF or a character cut short is no character.
#include <string_view>

namespace screen {

// UTF-8 read a byte at a time, for input that arrives in pieces (a terminal's reads).
class Utf8Decoder {
  public:
    enum class Step {
        character,  // a character is complete: `character()`
        more,       // a character has begun: its next byte, please
        invalid,    // the byte is no part of any character; it is spent
        // The character begun is no character, and this byte was not part of it: the byte is
        // not spent, and may begin something of its own.
        cut_short,
    };

    Step feed(unsigned char byte);
    char32_t character() const { return code_point_; }
    // Whether a character has begun and waits for its next byte.
    bool pending() const { return continuations_ > 0; }
    void reset() { continuations_ = 0; }

  private:
    char32_t code_point_ = 0;
    int continuations_ = 0;  // the bytes the character begun still needs
    // The range its next byte must lie in: the lead byte narrows the second.
    unsigned char lowest_ = 0x80;
    unsigned char highest_ = 0xBF;
};

// The one character a text holds, or 0 when it holds none, more than one, or something that is
// no character.
char32_t only_character(std::string_view utf8);
char32_t only_character(std::u16string_view utf16);

}  // namespace screen
