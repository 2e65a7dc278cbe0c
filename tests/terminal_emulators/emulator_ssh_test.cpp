// The game through Debian's real sshd and ssh client, in a C-locale xterm on a private Xvfb: the
// client sends no locale, as many do, and the host gives none, yet the terminal shows one byte a
// cell. Judged from a screenshot: each "ª" of the title box takes one cell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "emulator_window.h"
#include "kept_games.h"
#include "process.h"
#include "ssh_server.h"
#include "xvfb_server.h"

namespace {

TEST(SshInARealTerminal, EachGlyphOfTheTitleBoxTakesOneCell) {
    if (::geteuid() != 0) GTEST_SKIP() << "sshd needs root to log a player in";
    for (const char* tool : {"import", "xdotool", "xterm"})
        if (!window_test::program_exists(tool)) GTEST_SKIP() << tool << " is not installed";
    ssh_test::SshServer server;
    // The key's game kept in its third room: its screen at once, no key to press.
    std::filesystem::create_directories(server.player_folder(0));
    std::ofstream(server.player_folder(0) + "/game") << test_support::kept_game_text(3, 60);
    emulator_test::EmulatorWindow window(
        window_test::XvfbServer::shared().display(), {"xterm", "-fn", "fixed"},
        {"LANG=C", "LC_ALL=C", "-LC_CTYPE"}, "exec " + server.ssh_command(0));
    const std::string shots = std::string(DEEPVAULTS_SCREENSHOT_FOLDER);
    std::filesystem::create_directories(shots);
    const std::string shot = shots + "/SshInACLocaleXterm.png";
    const auto cells = window.wait_for_title_box(shot);
    ASSERT_TRUE(cells) << "the title box never showed: " << shot << "\n"
                       << window.last_cells() << server.log();
    std::cout << "screenshot: " << shot << "\n";
    EXPECT_EQ(emulator_test::title_box_faults(*cells), "") << "in " << shot;
}

}  // namespace
