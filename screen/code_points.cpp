/*
 * Turns UTF-8 bytes and UTF-16 units into single code points and refuses malformed input. The
 * decoder keeps its state between calls, so a character may arrive over several feeds; the UTF-8
 * text check runs one decoder across the whole text, while the UTF-16 one needs only the length
 * and the unit ranges.
 */
#include "screen/code_points.h"

namespace screen {

Utf8Decoder::Step Utf8Decoder::feed(unsigned char byte) {
    if (continuations_ > 0) {
        if (byte < lowest_ || byte > highest_) {
            // With nothing pending, the caller can feed the same byte again and have it read as a
            // lead byte.
            reset();
            return Step::cut_short;
        }
        code_point_ = (code_point_ << 6) | (byte & 0x3F);
        lowest_ = 0x80;
        highest_ = 0xBF;
        return --continuations_ > 0 ? Step::more : Step::character;
    }
    if (byte < 0x80) {
        code_point_ = byte;
        return Step::character;
    }
    // The lead byte says the length and narrows the second byte, so that no overlong form,
    // surrogate or code point past U+10FFFF gets through.
    lowest_ = 0x80;
    highest_ = 0xBF;
    // C0 and C1 could only begin overlong forms of code points below 0x80, so they end up invalid.
    if (byte >= 0xC2 && byte <= 0xDF) {
        continuations_ = 1;
        code_point_ = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        continuations_ = 2;
        code_point_ = byte & 0x0F;
        if (byte == 0xE0) lowest_ = 0xA0;
        // ED A0 80 would decode to 0xD800, a surrogate.
        if (byte == 0xED) highest_ = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        continuations_ = 3;
        code_point_ = byte & 0x07;
        if (byte == 0xF0) lowest_ = 0x90;
        if (byte == 0xF4) highest_ = 0x8F;
    } else {
        return Step::invalid;
    }
    return Step::more;
}

char32_t only_character(std::string_view utf8) {
    Utf8Decoder decoder;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const Utf8Decoder::Step step = decoder.feed(static_cast<unsigned char>(utf8[at]));
        if (step == Utf8Decoder::Step::character) {
            return at + 1 == utf8.size() ? decoder.character() : 0;
        }
        if (step != Utf8Decoder::Step::more) return 0;
    }
    // Reached by an empty text or one that ends inside a character.
    return 0;
}

char32_t only_character(std::u16string_view utf16) {
    const auto is_high = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto is_low = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    if (utf16.size() == 1 && !is_high(utf16[0]) && !is_low(utf16[0])) return utf16[0];
    if (utf16.size() == 2 && is_high(utf16[0]) && is_low(utf16[1])) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(utf16[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(utf16[1]) - 0xDC00);
    }
    return 0;
}

}  // namespace screen
