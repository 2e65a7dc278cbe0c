// The title box's "ª" whatever the terminal says of UTF-8 and whatever locale the connection
// brings: the choice from the terminal's answer and the locale, the probe's steps and its
// answer read through the terminal's own reader, each cell byte as the choice has it; and in
// tmux and on a pseudo-terminal, none at all (as many SSH hosts pass), one Linux does not know
// (macOS' LC_CTYPE=UTF-8), the C locale, a Latin-1 locale the system has, and one it lacks.
#include "frontends/terminal/terminal_encoding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "frontends/terminal/cp437_unicode.h"
#include "frontends/terminal/encoding_probe.h"
#include "frontends/terminal/terminal_reader.h"
#include "kept_games.h"
#include "pane_waits.h"
#include "screen_checks.h"
#include "tmux_session.h"

namespace {

using terminal::terminal_encoding::kProbe;
using terminal_test::PaneText;
using terminal_test::shell_quoted;
using terminal_test::show;
using terminal_test::TmuxSession;

// The pane as the game's own bytes: byte 166 is the "ª" the terminal showed.
const std::string kTitleRow = "            \xa6  Deepvaults Of Morrowgrim  \xa6";

using terminal::terminal_encoding::Glyphs;

const Glyphs kUtf8{Glyphs::Kind::utf8, "UTF-8"};
const Glyphs kAscii{};
Glyphs single_bytes(const char* codeset) {
    return {Glyphs::Kind::single_bytes, codeset};
}

struct ProbeCase {
    std::optional<int> column;  // where the terminal said its cursor stood; nothing: no answer
    const char* asked;
    const char* loaded_codeset;
    Glyphs glyphs;
};

TEST(TerminalEncoding, TheTerminalsAnswerDecidesTheLocaleOnlyWhereItSaysNothing) {
    const ProbeCase cases[] = {
        // A glyph a cell: UTF-8, whatever the locale says.
        {3, "", "ANSI_X3.4-1968", kUtf8},
        {3, "C", "ANSI_X3.4-1968", kUtf8},
        {3, "de_DE.ISO-8859-1", "ISO-8859-1", kUtf8},
        {3, "UTF-8", "", kUtf8},
        // UTF-8, but "ª" two cells wide (the CJK convention): ASCII, whatever the locale says.
        {4, "C", "ANSI_X3.4-1968", kAscii},
        {4, "ja_JP.UTF-8", "UTF-8", kAscii},
        // A byte a cell: the locale's own single-byte codeset, Latin-1 where it names none.
        {5, "", "ANSI_X3.4-1968", single_bytes("ISO-8859-1")},
        {5, "C", "ANSI_X3.4-1968", single_bytes("ISO-8859-1")},
        {5, "POSIX", "ANSI_X3.4-1968", single_bytes("ISO-8859-1")},
        {5, "de_DE.ISO-8859-1", "ISO-8859-1", single_bytes("ISO-8859-1")},
        {5, "ru_RU.KOI8-R", "", single_bytes("KOI8-R")},  // lacking here: as it names it
        {5, "de_DE@euro", "", single_bytes("ISO-8859-1")},
        // ... but a UTF-8 locale is wrong about this terminal, whose codeset is then unknown.
        {5, "C.UTF-8", "UTF-8", kAscii},
        {5, "UTF-8", "", kAscii},  // macOS' name, unknown to Linux
        {5, "en_GB.utf8@euro", "", kAscii},
        // No answer: the codeset the locale names, ASCII where it names none.
        {std::nullopt, "", "ANSI_X3.4-1968", kAscii},
        {std::nullopt, "C", "ANSI_X3.4-1968", kAscii},
        {std::nullopt, "C.UTF-8", "UTF-8", kUtf8},
        {std::nullopt, "UTF-8", "", kUtf8},
        {std::nullopt, "en_GB.UTF-8", "", kUtf8},
        {std::nullopt, "de_DE.ISO-8859-1", "ISO-8859-1", single_bytes("ISO-8859-1")},
        {std::nullopt, "de_DE.ISO-8859-1", "", single_bytes("ISO-8859-1")},
        // An answer that makes no sense is no answer.
        {2, "C", "ANSI_X3.4-1968", kAscii},
        {6, "C.UTF-8", "UTF-8", kUtf8},
        {0, "C", "ANSI_X3.4-1968", kAscii},
    };
    for (const ProbeCase& c : cases) {
        const Glyphs glyphs =
            terminal::terminal_encoding::glyphs_for(c.column, c.asked, c.loaded_codeset);
        EXPECT_TRUE(glyphs == c.glyphs)
            << "column " << (c.column ? std::to_string(*c.column) : "none") << ", asked for \""
            << c.asked << "\", loaded \"" << c.loaded_codeset << "\": got kind "
            << static_cast<int>(glyphs.kind) << " " << glyphs.codeset;
    }
}

TEST(TerminalEncoding, ASingleByteIsTheCodesetsOwnOrNone) {
    using terminal::terminal_encoding::single_byte;
    EXPECT_EQ(single_byte(L'\u00aa', "ISO-8859-1"), std::optional<unsigned char>(0xaa));
    EXPECT_EQ(single_byte(L'\u2591', "ISO-8859-1"), std::nullopt);  // a shade block
    EXPECT_EQ(single_byte(L'\u2591', "KOI8-R"), std::optional<unsigned char>(0x90));
    EXPECT_EQ(single_byte(L'\u00aa', "KOI8-R"), std::nullopt);
    EXPECT_EQ(single_byte(L'\u00aa', "UTF-8"), std::nullopt);  // two bytes
    EXPECT_EQ(single_byte(L'\u00aa', "NO-SUCH-CODESET"), std::nullopt);
}

// The probe's own steps, through a terminal of the test's: what it writes, what it waits for.
struct ProbeTerminal {
    std::string written;
    bool writes = true;
    std::optional<terminal::terminal_encoding::CursorPosition> answer;
    std::chrono::milliseconds waited{-1};

    terminal::terminal_encoding::TerminalWrite write() {
        return [this](std::string_view bytes, std::chrono::milliseconds wait) {
            EXPECT_LE(wait, terminal::terminal_encoding::kProbeWait);
            if (writes) written += bytes;
            return writes;
        };
    }
    terminal::terminal_encoding::CursorReportWait wait() {
        return [this](std::chrono::milliseconds wait) {
            waited = wait;
            return answer;
        };
    }
};

TEST(TerminalEncoding, TheProbeAsksOnceWaitsBoundedAndBlanksItsRowWhateverCameBack) {
    using terminal::terminal_encoding::kProbe;
    using terminal::terminal_encoding::kProbeErased;
    using terminal::terminal_encoding::probe_column;
    ProbeTerminal answering;
    answering.answer = terminal::terminal_encoding::CursorPosition{2, 5};
    EXPECT_EQ(probe_column(answering.write(), answering.wait()), 5);
    EXPECT_EQ(answering.written, std::string(kProbe) + std::string(kProbeErased));
    EXPECT_GE(answering.waited.count(), 0);
    EXPECT_LE(answering.waited, terminal::terminal_encoding::kProbeWait);

    ProbeTerminal silent;
    EXPECT_EQ(probe_column(silent.write(), silent.wait()), std::nullopt);
    EXPECT_EQ(silent.written, std::string(kProbe) + std::string(kProbeErased));

    // Nothing could be written (a job in the background): nothing is waited for.
    ProbeTerminal unwritable;
    unwritable.writes = false;
    unwritable.answer = terminal::terminal_encoding::CursorPosition{2, 2};
    EXPECT_EQ(probe_column(unwritable.write(), unwritable.wait()), std::nullopt);
    EXPECT_EQ(unwritable.waited.count(), -1);
}

// The answer read through the terminal's own reader, off a pipe the test writes to.
class ReportPipe : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(::pipe(fds_), 0); }
    void TearDown() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    int fds_[2] = {-1, -1};
};

TEST_F(ReportPipe, TheReportIsTakenAndKeysTypedMeanwhileStayForTheGame) {
    terminal::TerminalReader reader(fds_[0]);
    // "\x1b[1;5R" would be Ctrl+F3 were no report awaited.
    send("n\x1b[1;5Rx");
    const auto report = reader.wait_for_cursor_report(std::chrono::milliseconds(500));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->row, 1);
    EXPECT_EQ(report->column, 5);
    EXPECT_EQ(reader.next().value, 'n');
    EXPECT_EQ(reader.next().value, 'x');
    EXPECT_EQ(reader.next().kind, terminal::Input::Kind::Nothing);
    send("\x1b[1;5R");  // no longer awaited: the key
    const terminal::Input key = reader.next();
    EXPECT_EQ(key.kind, terminal::Input::Kind::Key);
    EXPECT_EQ(key.key, screen::NamedKey::F3);
}

TEST_F(ReportPipe, AReportSplitOnTheWayIsWaitedForAndNoneIsNothingInTime) {
    terminal::TerminalReader reader(fds_[0]);
    send("\x1b[2;");
    std::thread rest([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a slow connection
        send("3R");
    });
    const auto report = reader.wait_for_cursor_report(std::chrono::milliseconds(500));
    rest.join();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->column, 3);

    send("q");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(reader.wait_for_cursor_report(std::chrono::milliseconds(200)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(reader.next().value, 'q');
}

TEST_F(ReportPipe, AFloodOfKeysEndsTheWaitWithoutAnAnswer) {
    terminal::TerminalReader reader(fds_[0]);
    send(std::string(3 * terminal::TerminalReader::kMostInputsPerRead, 'k') + "\x1b[2;2R");
    EXPECT_FALSE(reader.wait_for_cursor_report(std::chrono::milliseconds(500)));
}

TEST(TerminalEncoding, EachCellByteGoesOutAsTheChosenGlyphsHaveIt) {
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    terminal::Cp437ToUnicode utf8;
    utf8.keep_to(kUtf8);
    terminal::Cp437ToUnicode latin1;
    latin1.keep_to(single_bytes("ISO-8859-1"));
    terminal::Cp437ToUnicode koi8;
    koi8.keep_to(single_bytes("KOI8-R"));
    terminal::Cp437ToUnicode ascii;
    ascii.keep_to(kAscii);
    std::setlocale(LC_CTYPE, before.c_str());
    struct Byte {
        unsigned char cell;
        wchar_t utf8, latin1, koi8, ascii;
    };
    const Byte bytes[] = {
        {166, L'\u00aa', 0xaa, L'a', L'a'},  // the title box's side
        {176, L'\u2591', L'?', 0x90, L'?'},  // a shade block: KOI8-R has it
        {130, L'\u00e9', 0xe9, L'e', L'e'},  // an accented letter
        {'N', L'N', L'N', L'N', L'N'},       // ASCII stays itself
    };
    for (const Byte& b : bytes) {
        EXPECT_EQ(utf8[b.cell], b.utf8) << int(b.cell);
        EXPECT_EQ(latin1[b.cell], b.latin1) << int(b.cell);
        EXPECT_EQ(koi8[b.cell], b.koi8) << int(b.cell);
        EXPECT_EQ(ascii[b.cell], b.ascii) << int(b.cell);
    }
    for (int cell = 0; cell < 256; ++cell) {
        EXPECT_LT(ascii[static_cast<unsigned char>(cell)], 128) << cell;
        EXPECT_LT(latin1[static_cast<unsigned char>(cell)], 256) << cell;
    }
}

TEST(TerminalEncoding, AStandInIsAsciiAndNeverABlank) {
    EXPECT_EQ(terminal::terminal_encoding::ascii_stand_in(L'\u00aa'), 'a');
    EXPECT_EQ(terminal::terminal_encoding::ascii_stand_in(L'\u00e9'), 'e');
    EXPECT_EQ(terminal::terminal_encoding::ascii_stand_in(L'\u2591'), '?');  // a shade block
    EXPECT_EQ(terminal::terminal_encoding::ascii_stand_in(L'N'), 'N');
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
    // tmux says it speaks UTF-8, whatever the locale.
    {"ALatin1LocaleThisSystemLacks", "LANG=de_DE.ISO-8859-1", kTitleRow},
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
    // Enter once the prologue is written, Ctrl+C once the room is: script writes each of the
    // game's writes to the typescript as it comes (-f), and the keys wait for what they answer.
    const std::string wait_for =
        "wait_for() { i=0; until grep -aqF \"$1\" " + shell_quoted(typescript) +
        " 2>/dev/null; do i=$((i+1)); [ $i -gt 300 ] && break; sleep 0.1; done; }; ";
    const std::string command = "(" + wait_for +
                                "wait_for 'to Begin Your Descent'; printf '\\r'; " +
                                "wait_for 'Narrow Entrance Hall'; printf '\\003'; sleep 1) | " +
                                std::string("script -q -f -e -c ") + shell_quoted(game) + " " +
                                shell_quoted(typescript) + " >/dev/null 2>&1";
    std::system(command.c_str());
    std::ifstream file(typescript, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string written = bytes.str();
    ASSERT_NE(written.find("Deepvaults Of Morrowgrim"), std::string::npos)
        << "the room was never drawn";
    EXPECT_NE(written.find("\xaa  Deepvaults Of Morrowgrim  \xaa"), std::string::npos);
    // The probe's own "ª" is UTF-8; no glyph of the screen is.
    EXPECT_EQ(written.find("\xc2\xaa", written.find(std::string(kProbe)) + kProbe.size()),
              std::string::npos)
        << "UTF-8 to a Latin-1 terminal";
}

}  // namespace
