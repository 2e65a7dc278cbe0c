// The title box's "ª" whatever locale the connection brings: none at all (as many SSH hosts
// pass), one Linux does not know (macOS' LC_CTYPE=UTF-8), the C locale, a Latin-1 locale the
// system has, and one it lacks.
#include "frontends/terminal/terminal_encoding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kept_games.h"
#include "pane_waits.h"
#include "screen_checks.h"
#include "tmux_session.h"

namespace {

using terminal_test::PaneText;
using terminal_test::shell_quoted;
using terminal_test::show;
using terminal_test::TmuxSession;

// The pane as the game's own bytes: byte 166 is the "ª" the terminal showed.
const std::string kTitleRow = "            \xa6  Deepvaults Of Morrowgrim  \xa6";

struct AskedLocale {
    const char* asked;
    const char* loaded_codeset;
    bool writes_utf8;
};

TEST(TerminalEncoding, UnlessTheLocaleNamesAnotherCodesetTheTerminalGetsUtf8) {
    const AskedLocale cases[] = {
        {"", "ANSI_X3.4-1968", true},               // no locale at all
        {"C", "ANSI_X3.4-1968", true},              // the C locale names no codeset
        {"POSIX", "ANSI_X3.4-1968", true},          //
        {"UTF-8", "", true},                        // macOS' name, unknown to Linux
        {"en_GB.UTF-8", "", true},                  // a UTF-8 locale this system lacks
        {"en_GB.utf8@euro", "", true},              //
        {"C.UTF-8", "UTF-8", false},                // already UTF-8
        {"de_DE.ISO-8859-1", "ISO-8859-1", false},  // Latin-1, loaded: its own codeset
        {"de_DE.ISO-8859-1", "", false},            // Latin-1, lacking: ASCII stand-ins
        {"de_DE@euro", "", true},                   // no codeset named
    };
    for (const AskedLocale& c : cases) {
        EXPECT_EQ(curses_io::terminal_encoding::writes_utf8_instead(c.asked, c.loaded_codeset),
                  c.writes_utf8)
            << "asked for \"" << c.asked << "\", loaded \"" << c.loaded_codeset << "\"";
    }
}

TEST(TerminalEncoding, AStandInIsAsciiAndNeverABlank) {
    EXPECT_EQ(curses_io::terminal_encoding::ascii_stand_in(L'\u00aa'), 'a');
    EXPECT_EQ(curses_io::terminal_encoding::ascii_stand_in(L'\u00e9'), 'e');
    EXPECT_EQ(curses_io::terminal_encoding::ascii_stand_in(L'\u2591'), '?');  // a shade block
    EXPECT_EQ(curses_io::terminal_encoding::ascii_stand_in(L'N'), 'N');
}

struct LocaleCase {
    const char* name;
    const char* environment;  // what the connection brings besides TERM
    std::string title_row;
};

class TerminalLocale : public testing::TestWithParam<LocaleCase> {};

// The game started with nothing of the tests' environment but the terminal's type.
std::string bare_game(const std::string& environment, const std::string& state) {
    return "exec env -i TERM=\"$TERM\" XDG_STATE_HOME=" + shell_quoted(state) + " " + environment +
           " " + shell_quoted(DEEPVAULTS_TERMINAL_PROGRAM);
}

TEST_P(TerminalLocale, TheTitleBoxKeepsItsGlyphs) {
    const test_support::StateFolder state;
    TmuxSession session(80, 30, bare_game(GetParam().environment, state.path()));
    PaneText pane;
    ASSERT_TRUE(terminal_test::begin(session, pane)) << show(pane);
    const std::string row = pane.size() > 6 ? pane[6] : "";
    EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), GetParam().title_row) << show(pane);
}

const LocaleCase kLocales[] = {
    {"NoLocaleAtAll", "", kTitleRow},
    {"MacOsUtf8", "LC_CTYPE=UTF-8", kTitleRow},
    {"TheCLocale", "LANG=C", kTitleRow},
    {"ALatin1LocaleThisSystemLacks", "LANG=de_DE.ISO-8859-1",
     "            a  Deepvaults Of Morrowgrim  a"},
};

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalLocale, testing::ValuesIn(kLocales),
                         [](const testing::TestParamInfo<LocaleCase>& info) {
                             return std::string(info.param.name);
                         });

// A Latin-1 terminal gets the byte Latin-1 has for "ª", 0xAA: tmux speaks UTF-8 only, so the
// game's bytes are read off a pseudo-terminal of script's.
TEST(TerminalEncoding, ALatin1LocaleGetsTheLatin1Byte) {
    const test_support::StateFolder state;
    const std::string locales = state.path() + "/locales";
    std::filesystem::create_directories(locales);
    const std::string make_locale = "localedef -i en_US -f ISO-8859-1 " +
                                    shell_quoted(locales + "/en_US.ISO-8859-1") +
                                    " >/dev/null 2>&1";
    if (std::system(make_locale.c_str()) != 0) GTEST_SKIP() << "localedef cannot make Latin-1";
    const std::string typescript = state.path() + "/typescript";
    const std::string game =
        "stty rows 30 cols 80; exec env -i TERM=xterm LOCPATH=" + shell_quoted(locales) +
        " LANG=en_US.ISO-8859-1 XDG_STATE_HOME=" + shell_quoted(state.path()) + " " +
        shell_quoted(DEEPVAULTS_TERMINAL_PROGRAM);
    // Enter leaves the prologue; Ctrl+C ends the game once the room is drawn.
    const std::string command = "(sleep 2; printf '\\r'; sleep 2; printf '\\003'; sleep 1) | " +
                                std::string("script -q -e -c ") + shell_quoted(game) + " " +
                                shell_quoted(typescript) + " >/dev/null 2>&1";
    std::system(command.c_str());
    std::ifstream file(typescript, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string written = bytes.str();
    ASSERT_NE(written.find("Deepvaults Of Morrowgrim"), std::string::npos)
        << "the room was never drawn";
    EXPECT_NE(written.find("\xaa  Deepvaults Of Morrowgrim  \xaa"), std::string::npos);
    EXPECT_EQ(written.find("\xc2\xaa"), std::string::npos) << "UTF-8 to a Latin-1 terminal";
}

}  // namespace
