// The game in real terminal emulators on a private Xvfb, judged from screenshots: xterm and
// rxvt-unicode in the C locale (one byte a cell), xterm in UTF-8 (also with the CJK convention of
// widths), tmux and GNU screen inside a C-locale xterm.
// On the title row each "ª" takes one cell, and the row lines up with the box above and below
// it. The screenshots stay in the build folder for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "emulator_window.h"
#include "kept_games.h"
#include "process.h"
#include "xvfb_server.h"

namespace {

using emulator_test::EmulatorWindow;

struct EmulatorCase {
    const char* name;
    std::vector<std::string> emulator;  // its command line up to the program it runs
    std::vector<std::string> environment;
    const char* multiplexer;  // "tmux" or "screen" between the emulator and the game, or ""
};

void PrintTo(const EmulatorCase& c, std::ostream* out) {
    *out << c.name;
}

class RealTerminal : public testing::TestWithParam<EmulatorCase> {};

const std::vector<std::string> kCLocale = {"LANG=C", "LC_ALL=C", "-LC_CTYPE"};

TEST_P(RealTerminal, EachGlyphOfTheTitleBoxTakesOneCell) {
    const EmulatorCase& c = GetParam();
    for (const char* tool : {"import", "xdotool", c.emulator[0].c_str()})
        if (!window_test::program_exists(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string multiplexer = c.multiplexer;
    if (!multiplexer.empty() && !window_test::program_exists(multiplexer))
        GTEST_SKIP() << multiplexer << " is not installed";
    const test_support::StateFolder state;
    state.keep(test_support::kept_game_text(3, 60));  // its room's screen at once, no key
    std::string game = "env -i TERM=\"$TERM\" LANG=C " + state.environment() + " " +
                       std::string(DEEPVAULTS_TERMINAL_PROGRAM);
    const std::string tmux_socket = "deepvaults-emulator-" + std::to_string(::getpid());
    if (multiplexer == "tmux") {
        // Without its status line, tmux's pane is the window's 80x30 cells.
        const std::string configuration = state.path() + "/tmux.conf";
        std::ofstream(configuration) << "set -g status off\n";
        game = "tmux -L " + tmux_socket + " -f " + configuration + " new-session '" + game + "'";
    } else if (multiplexer == "screen") {
        // The session ends with the window rather than staying detached, and the game runs in
        // a shell of screen's, so that its TERM is screen's own.
        const std::string configuration = state.path() + "/screenrc";
        std::ofstream(configuration) << "autodetach off\n";
        game = "env SCREENDIR=" + state.path() + "/screen screen -c " + configuration +
               " -e ^Tt sh -c '" + game + "'";
    }
    EmulatorWindow window(window_test::XvfbServer::shared().display(), c.emulator, c.environment,
                          "exec " + game);
    const std::string shots = std::string(DEEPVAULTS_SCREENSHOT_FOLDER);
    std::filesystem::create_directories(shots);
    const std::string shot = shots + "/" + c.name + ".png";
    const auto cells = window.wait_for_title_box(shot);
    if (multiplexer == "tmux")
        window_test::run_command({"tmux", "-L", tmux_socket, "kill-server"},
                                 std::chrono::seconds(10));
    ASSERT_TRUE(cells) << "the title box never showed: " << shot << "\n" << window.last_cells();
    std::cout << "screenshot: " << shot << "\n";
    EXPECT_EQ(emulator_test::title_box_faults(*cells), "") << "in " << shot;
}

const EmulatorCase kEmulators[] = {
    {"XtermInTheCLocale", {"xterm", "-fn", "fixed"}, kCLocale, ""},
    {"RxvtUnicodeInTheCLocale", {"urxvt", "-fn", "fixed", "+sb"}, kCLocale, ""},
    {"XtermInUtf8",
     {"xterm", "-u8", "-fa", "DejaVu Sans Mono", "-fs", "10"},
     {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "-LC_CTYPE"},
     ""},
    {"TmuxInACLocaleXterm", {"xterm", "-fn", "fixed"}, kCLocale, "tmux"},
    {"GnuScreenInACLocaleXterm", {"xterm", "-fn", "fixed"}, kCLocale, "screen"},
    // Characters of ambiguous width (as "ª" is) two cells wide, as in a CJK terminal.
    {"XtermInUtf8WithCjkWidths",
     {"xterm", "-u8", "-cjk_width", "-fa", "DejaVu Sans Mono", "-fs", "10"},
     {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "-LC_CTYPE"},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Terminal, RealTerminal, testing::ValuesIn(kEmulators),
                         [](const testing::TestParamInfo<EmulatorCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
