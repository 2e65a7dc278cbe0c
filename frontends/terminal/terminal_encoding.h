#pragma once

// The character encoding the terminal game writes in. The locale is a poor witness of it: many
// SSH hosts pass a connection no locale at all, Windows' OpenSSH sends none, macOS' Terminal
// sends LC_CTYPE=UTF-8, which Linux does not know, and a host's own default (C.UTF-8) says
// nothing of the terminal that logged in. A terminal that shows one byte a cell (xterm,
// rxvt-unicode or GNU screen in the C locale) draws each UTF-8 "ª" as two glyphs and pushes
// the rest of its row one column on; one that follows the CJK convention draws it two cells
// wide. So the game asks the terminal itself (see encoding_probe.h) where UTF-8 left the
// cursor, and writes each glyph so that it takes one cell: UTF-8, single bytes of the
// terminal's codeset, or an ASCII stand-in.
#include <optional>
#include <string>

namespace terminal::terminal_encoding {

// How glyphs beyond ASCII go out.
struct Glyphs {
    enum class Kind {
        utf8,
        single_bytes,  // one byte a glyph, in `codeset` ("ISO-8859-1", "KOI8-R")
        ascii,         // ASCII stand-ins only
    };
    Kind kind = Kind::ascii;
    std::string codeset;
    bool operator==(const Glyphs&) const = default;
};

// What the environment asks for: LC_ALL, else LC_CTYPE, else LANG, the first one set and not
// empty ("" when none is).
std::string locale_asked_for();

// The glyphs for a terminal whose cursor stood at `column_after_probe` (1-based) after the
// UTF-8 bytes of "¢ª" written from column 1 (encoding_probe.h), or that did not say (nothing),
// with the locale `asked` loaded as `loaded_codeset` (nl_langinfo(CODESET); "" when it could
// not be loaded):
// - column 3, a glyph a cell: UTF-8, whatever the locale says;
// - column 4, UTF-8 with the characters of ambiguous width (nearly all of code page 437's
//   beyond ASCII) two cells wide: ASCII;
// - column 5, a byte a cell: the locale's codeset where it names a single-byte one; Latin-1
//   where it names none (the C locale: xterm, rxvt-unicode and screen show Latin-1 then);
//   ASCII where it names UTF-8, which this terminal is not, so its codeset is unknown;
// - no answer (or a column that makes no sense): the codeset the locale names, ASCII where it
//   names none.
Glyphs glyphs_for(std::optional<int> column_after_probe, const std::string& asked,
                  const std::string& loaded_codeset);

// Loads the locale the environment asks for (C where it cannot be loaded) for ncurses to start
// in. Returns the codeset in force.
std::string choose();

// Makes ncurses write `wanted`, once it has started: the UTF-8 locale (the environment's if it
// is one, else C.UTF-8), or the C locale with eight-bit characters let through as they are.
// Returns what is in force: ASCII where the system lacks a UTF-8 locale.
Glyphs apply(const Glyphs& wanted);

// Whether the codeset in force can carry `character`.
bool can_show(wchar_t character);

// `character` in plain ASCII: the letter under an accent or an ordinal's line ("ª" is "a"),
// else "?".
char ascii_stand_in(wchar_t character);

// `character` (beyond ASCII) as the one byte `codeset` has for it, or nothing where it has none,
// needs more than one byte, or has an ASCII one.
std::optional<unsigned char> single_byte(wchar_t character, const std::string& codeset);

}  // namespace terminal::terminal_encoding
