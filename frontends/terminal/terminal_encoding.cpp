/*
 * Chooses the character encoding for the whole process and answers what it can carry. choose loads
 * the environment's locale, lets writes_utf8_instead judge the codeset that gave, and may replace
 * it with C.UTF-8. can_show tests against the locale in force, so its answer depends on choose
 * having run first. ascii_stand_in works in a temporary locale of its own and leaves the chosen
 * one as it was.
 */
#include "frontends/terminal/terminal_encoding.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>

namespace curses_io::terminal_encoding {

namespace {

// What glibc calls the codeset of the C locale.
constexpr char kPlainAscii[] = "ANSI_X3.4-1968";
constexpr char kUtf8Locale[] = "C.UTF-8";

// Makes spellings compare equal: "UTF-8" and "utf8" both become "utf8".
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
    // Without an '@' the length wraps to a huge number, which substr cuts at the end;
    // "de_DE.ISO-8859-15@euro" gives 17 - 5 - 1 = 11 characters.
    return asked.substr(dot + 1, asked.find('@', dot) - dot - 1);
}

}  // namespace

std::string locale_asked_for() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

bool writes_utf8_instead(const std::string& asked, const std::string& loaded_codeset) {
    if (!loaded_codeset.empty() && loaded_codeset != kPlainAscii) return false;
    const std::string named = lower_case_letters_and_digits(codeset_named(asked));
    // A bare "UTF-8" or "C" has no dot, so it names no codeset and counts as free to switch.
    return named.empty() || named == "utf8";
}

std::string choose() {
    const std::string asked = locale_asked_for();
    const char* loaded = std::setlocale(LC_CTYPE, "");
    // After a failed load nl_langinfo would describe the locale still in force, not the one asked
    // for, hence the empty string.
    const std::string codeset = loaded != nullptr ? nl_langinfo(CODESET) : "";
    // If C.UTF-8 cannot be loaded either, setlocale changes nothing and the locale loaded above
    // stays.
    if (writes_utf8_instead(asked, codeset) && std::setlocale(LC_CTYPE, kUtf8Locale) != nullptr)
        return nl_langinfo(CODESET);
    if (loaded == nullptr) std::setlocale(LC_CTYPE, "C");
    return nl_langinfo(CODESET);
}

bool can_show(wchar_t character) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, character, &state) != static_cast<std::size_t>(-1);
}

char ascii_stand_in(wchar_t character) {
    if (character >= 32 && character < 127) return static_cast<char>(character);
    // glibc's transliteration knows the letters under accents and the ordinals, in a UTF-8
    // locale (the C locale's knows none), whatever locale the terminal has.
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, kUtf8Locale, nullptr);
    if (utf8 == nullptr) return '?';
    // uselocale switches the calling thread only, so the process-wide locale is untouched.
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
    // Must come before freelocale: a locale still in use may not be freed.
    uselocale(before);
    iconv_close(converter);
    freelocale(utf8);
    // A transliteration may be several characters long; only the first is kept, so "ae" would give
    // 'a'. A failed conversion, a space or an unprintable byte gives '?'.
    const bool one_letter = result != static_cast<std::size_t>(-1) && out_at - out >= 1 &&
                            std::isprint(static_cast<unsigned char>(out[0])) != 0 && out[0] != ' ';
    return one_letter ? out[0] : '?';
}

}  // namespace curses_io::terminal_encoding
