/*
 * Settles how glyphs beyond ASCII are written and converts single characters to match. glyphs_for
 * weighs the measured cursor column against the codeset names that the environment and the loaded
 * locale give; apply then changes the process locale to suit, and its return value, not the
 * request, says what holds. That locale is shared state: can_show answers for whichever one is in
 * force, while ascii_stand_in borrows a locale of its own and single_byte is told its codeset.
 */
#include "frontends/terminal/terminal_encoding.h"

#include <curses.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>

namespace terminal::terminal_encoding {

namespace {

// What glibc calls the codeset of the C locale.
constexpr char kPlainAscii[] = "ANSI_X3.4-1968";
constexpr char kUtf8Locale[] = "C.UTF-8";

// Reduces spellings to one form, so that "UTF-8", "utf8" and "Utf_8" all compare equal to "utf8".
std::string lower_case_letters_and_digits(const std::string& text) {
    std::string kept;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0)
            kept += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return kept;
}

// The codeset a locale name names after its dot ("en_US.ISO-8859-1" names "ISO-8859-1"), or "".
std::string codeset_named(const std::string& asked) {
    const auto dot = asked.find('.');
    if (dot == std::string::npos) return {};
    // In "de_DE.ISO-8859-15@euro" the dot is at 5 and "@" at 17, so 11 characters are taken.
    // Without "@", npos makes the count huge and substr stops at the end.
    return asked.substr(dot + 1, asked.find('@', dot) - dot - 1);
}

bool names_utf8(const std::string& name) {
    return lower_case_letters_and_digits(name) == "utf8";
}

bool names_ascii(const std::string& name) {
    const std::string kept = lower_case_letters_and_digits(name);
    // The glibc name is compared exactly, before reduction, because its reduced form would lose
    // the punctuation.
    return name == kPlainAscii || kept == "ascii" || kept == "usascii";
}

Glyphs single_bytes_in(const std::string& codeset) {
    return {Glyphs::Kind::single_bytes, codeset};
}

}  // namespace

std::string locale_asked_for() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

Glyphs glyphs_for(std::optional<int> column_after_probe, const std::string& asked,
                  const std::string& loaded_codeset) {
    // The name asked for is parsed only when no loaded codeset was given: "ru_RU.KOI8-R" then
    // yields "KOI8-R".
    std::string codeset = loaded_codeset.empty() ? codeset_named(asked) : loaded_codeset;
    if (codeset.empty() && names_utf8(asked)) codeset = asked;  // macOS' bare "UTF-8"
    const bool names_none = codeset.empty() || names_ascii(codeset);
    const Glyphs utf8{Glyphs::Kind::utf8, "UTF-8"};
    const Glyphs ascii{};
    // An empty optional equals no number, so a silent terminal falls through these tests to the
    // locale's own word below.
    if (column_after_probe == 3) return utf8;
    if (column_after_probe == 4) return ascii;
    if (column_after_probe == 5) {
        if (names_utf8(codeset)) return ascii;
        return names_none ? single_bytes_in("ISO-8859-1") : single_bytes_in(codeset);
    }
    if (names_utf8(codeset)) return utf8;
    return names_none ? ascii : single_bytes_in(codeset);
}

std::string choose() {
    // A failed setlocale leaves the earlier locale in place, so C is set outright for nl_langinfo
    // to report.
    if (std::setlocale(LC_CTYPE, "") == nullptr) std::setlocale(LC_CTYPE, "C");
    return nl_langinfo(CODESET);
}

Glyphs apply(const Glyphs& wanted) {
    switch (wanted.kind) {
        case Glyphs::Kind::utf8:
            // A UTF-8 locale already in force is kept; C.UTF-8 is tried only when it is not.
            if (names_utf8(nl_langinfo(CODESET)) ||
                std::setlocale(LC_CTYPE, kUtf8Locale) != nullptr)
                return wanted;
            // The default Glyphs is ASCII with no codeset; the failed setlocale has left the
            // locale as it was.
            return {};
        case Glyphs::Kind::single_bytes:
            // The C locale carries no character beyond ASCII, so ncurses is told to write the
            // table's eight-bit values as the bytes they are.
            std::setlocale(LC_CTYPE, "C");
            // ncurses refuses this call until a screen exists, so apply has to come after its
            // start.
            use_legacy_coding(2);
            return wanted;
        case Glyphs::Kind::ascii:
            return wanted;
    }
    return wanted;
}

bool can_show(wchar_t character) {
    char bytes[MB_LEN_MAX];
    // A zeroed state makes each call independent of earlier conversions.
    std::mbstate_t state{};
    return std::wcrtomb(bytes, character, &state) != static_cast<std::size_t>(-1);
}

char ascii_stand_in(wchar_t character) {
    // Control characters are not returned here; they fail the isprint test at the end and become
    // "?".
    if (character >= 32 && character < 127) return static_cast<char>(character);
    // glibc's transliteration knows the letters under accents and the ordinals, in a UTF-8
    // locale (the C locale's knows none), whatever locale the terminal has.
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, kUtf8Locale, nullptr);
    if (utf8 == nullptr) return '?';
    // uselocale changes the calling thread only. The earlier locale must be back before
    // freelocale, which may not free one still in use.
    const locale_t before = uselocale(utf8);
    iconv_t converter = iconv_open("ASCII//TRANSLIT", "WCHAR_T");
    uselocale(before);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        freelocale(utf8);
        return '?';
    }
    char* in = reinterpret_cast<char*>(&character);
    std::size_t in_left = sizeof character;
    char out[8] = {};
    char* out_at = out;
    std::size_t out_left = sizeof out - 1;
    uselocale(utf8);
    const std::size_t result = iconv(converter, &in, &in_left, &out_at, &out_left);
    uselocale(before);
    iconv_close(converter);
    freelocale(utf8);
    // Only the first byte of a longer result is used, so "ae" gives "a". A space is refused, since
    // the glyph would vanish from the screen.
    const bool one_letter = result != static_cast<std::size_t>(-1) && out_at - out >= 1 &&
                            std::isprint(static_cast<unsigned char>(out[0])) != 0 && out[0] != ' ';
    return one_letter ? out[0] : '?';
}

std::optional<unsigned char> single_byte(wchar_t character, const std::string& codeset) {
    // No "//TRANSLIT" is added here, so that a character is not swapped for a lookalike.
    iconv_t converter = iconv_open(codeset.c_str(), "WCHAR_T");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    char* in = reinterpret_cast<char*>(&character);
    std::size_t in_left = sizeof character;
    char out[8] = {};
    char* out_at = out;
    std::size_t out_left = sizeof out;
    const std::size_t result = iconv(converter, &in, &in_left, &out_at, &out_left);
    iconv_close(converter);
    // A character beyond ASCII that became an ASCII byte would be a control or another letter.
    const auto byte = static_cast<unsigned char>(out[0]);
    // "ª" passes as 0xAA in ISO-8859-1, but in UTF-8 it takes two bytes and yields nothing.
    if (result == static_cast<std::size_t>(-1) || out_at - out != 1 || byte < 128)
        return std::nullopt;
    return byte;
}

}  // namespace terminal::terminal_encoding
