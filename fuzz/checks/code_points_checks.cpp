// The code points' rules, for their fuzz target and the replay of its corpus.
#include <cstddef>
#include <string>
#include <string_view>

#include "fuzz/checks/fuzz_checks.h"
#include "screen/code_points.h"

namespace deepvaults::fuzz {

namespace {

using screen::Utf8Decoder;

bool is_scalar(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// The shortest UTF-8 of a code point: what a character's bytes must be, so that an overlong
// form never reads as its character.
std::string encoded(char32_t c) {
    std::string bytes;
    const auto put = [&](unsigned value) { bytes += static_cast<char>(value); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return bytes;
}

// Whether `bytes` are exactly one character's UTF-8, told without the decoder: their bits read
// loosely, then written back the one right way.
bool one_character(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > 4) return false;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (length != bytes.size()) return false;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t at = 1; at < length; ++at)
        c = c << 6 | (static_cast<unsigned char>(bytes[at]) & 0x3F);
    return is_scalar(c) && encoded(c) == bytes;
}

}  // namespace

Finding check_code_points(std::string_view input) {
    const char32_t only = screen::only_character(input);
    if (only != 0 && !is_scalar(only)) return "a character out of Unicode";
    if (only != 0 && encoded(only) != input)
        return "a character read from other bytes than its own";
    if (only == 0 && input != std::string_view("\0", 1) && one_character(input))
        return "one character's bytes read as none";

    // Fed a byte at a time, every byte is spent once: the characters written back and the bytes
    // of no character, in order, are the input again.
    Utf8Decoder decoder;
    std::string spent;
    std::string begun;  // the bytes of the character under way
    for (std::size_t at = 0; at < input.size();) {
        const char byte = input[at];
        switch (decoder.feed(static_cast<unsigned char>(byte))) {
            case Utf8Decoder::Step::character:
                if (!is_scalar(decoder.character())) return "a character out of Unicode";
                if (encoded(decoder.character()) != begun + byte)
                    return "a character read from other bytes than its own";
                spent += begun + byte;
                begun.clear();
                ++at;
                break;
            case Utf8Decoder::Step::more:
                begun += byte;
                ++at;
                break;
            case Utf8Decoder::Step::invalid:
                if (!begun.empty()) return "a byte of no character in the middle of one";
                spent += byte;
                ++at;
                break;
            case Utf8Decoder::Step::cut_short:
                if (begun.empty()) return "cut short with nothing begun";
                if (decoder.pending()) return "still half read after a character cut short";
                spent += begun;  // the byte that cut it is read again
                begun.clear();
                break;
        }
        if (decoder.pending() != !begun.empty()) return "half read, or not, without saying so";
        if (begun.size() > 3) return "more kept than a character needs";
    }
    if (spent + begun != input) return "bytes lost or read twice";
    return std::nullopt;
}

}  // namespace deepvaults::fuzz
