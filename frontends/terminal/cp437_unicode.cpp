/*
 * Fills a table of 256 wide characters at construction, through iconv, and can then narrow it in
 * place to what the terminal is able to show. Narrowing overwrites the table, so a character
 * replaced once cannot be regained by a second call with other glyphs; that takes a new object.
 */
#include "frontends/terminal/cp437_unicode.h"

#include <iconv.h>

#include <optional>
#include <stdexcept>

#include "frontends/terminal/terminal_encoding.h"

namespace terminal {

namespace {

constexpr wchar_t kNotShown = L'?';

wchar_t convert(iconv_t converter, unsigned char byte) {
    char in = static_cast<char>(byte);
    wchar_t out = kNotShown;
    // iconv advances the pointers and lowers the counts it is given, so each byte gets its own
    // set.
    char* in_at = &in;
    std::size_t in_left = 1;
    auto* out_at = reinterpret_cast<char*>(&out);
    std::size_t out_left = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh state for every byte
    if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1))
        return kNotShown;
    return out;
}

}  // namespace

Cp437ToUnicode::Cp437ToUnicode() {
    iconv_t converter = iconv_open("WCHAR_T", "CP437");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert from code page 437");
    for (int byte = 0; byte < 256; ++byte) {
        const bool control = byte < 32 || byte == 127;
        table_[static_cast<std::size_t>(byte)] =
            control ? kNotShown : convert(converter, static_cast<unsigned char>(byte));
    }
    iconv_close(converter);
}

void Cp437ToUnicode::keep_to(const terminal::terminal_encoding::Glyphs& glyphs) {
    namespace encoding = terminal::terminal_encoding;
    for (wchar_t& character : table_) {
        if (character < 128) continue;
        std::optional<unsigned char> byte;
        if (glyphs.kind == encoding::Glyphs::Kind::utf8 && encoding::can_show(character)) continue;
        if (glyphs.kind == encoding::Glyphs::Kind::single_bytes)
            byte = encoding::single_byte(character, glyphs.codeset);
        // The cast keeps the value within 0 to 255 before it widens to wchar_t.
        character = static_cast<unsigned char>(byte ? *byte : encoding::ascii_stand_in(character));
    }
}

}  // namespace terminal
