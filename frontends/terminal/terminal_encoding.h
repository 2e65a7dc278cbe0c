#pragma once

// The character encoding the terminal game writes in. Many hosts pass an SSH connection no
// locale at all, Windows' OpenSSH sends none, and macOS' Terminal sends LC_CTYPE=UTF-8, which
// Linux does not know: each leaves a program in the C locale, where the title box's "ª" would
// go out as a blank. Nearly every terminal today speaks UTF-8, so the game writes UTF-8 unless
// the locale names another codeset; a glyph the chosen codeset cannot carry is drawn as an
// ASCII stand-in, never as a blank.
#include <string>

namespace curses_io::terminal_encoding {

// What the environment asks for: LC_ALL, else LC_CTYPE, else LANG, the first one set and not
// empty ("" when none is).
std::string locale_asked_for();

// Whether to write UTF-8 although the locale loaded for `asked` has `loaded_codeset` (nl_langinfo
// (CODESET); empty when `asked` could not be loaded at all): yes when the locale gives plain
// ASCII or nothing, unless `asked` itself names another codeset (such as "de_DE.ISO-8859-1" on a
// system that lacks it: that terminal does not speak UTF-8, and gets ASCII stand-ins instead).
bool writes_utf8_instead(const std::string& asked, const std::string& loaded_codeset);

// Loads the locale's character type for ncurses: the environment's, or C.UTF-8 where
// `writes_utf8_instead` says so. Returns the codeset in force.
std::string choose();

// Whether the codeset in force can carry `character`.
bool can_show(wchar_t character);

// `character` in plain ASCII: the letter under an accent or an ordinal's line ("ª" is "a"),
// else "?".
char ascii_stand_in(wchar_t character);

}  // namespace curses_io::terminal_encoding
