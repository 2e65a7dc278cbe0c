// A login without a key, at the entry point: sshd cannot be made to let a test in without a key
// or a password of the machine's, so deepvaults-ssh runs in a tmux pane without SSH_USER_AUTH, as
// after a password login. It plays, says in one line that the game is not kept, keeps nothing in
// the account's folders, and leaves no folder of its own behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kept_games.h"
#include "pane_waits.h"
#include "screen_checks.h"
#include "ssh_server.h"
#include "tmux_session.h"
#include "world/saved_game.h"

namespace {

using namespace std::chrono_literals;
using terminal_test::begin;
using terminal_test::PaneText;
using terminal_test::shell_quoted;
using terminal_test::show;
using terminal_test::TmuxSession;
using terminal_test::wait_for;
using test_support::StateFolder;

std::vector<pid_t> children_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> children;
    for (pid_t child; in >> child;) children.push_back(child);
    return children;
}

// The arguments a process was started with.
std::vector<std::string> arguments_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
    return arguments;
}

// Waits until the game kept in `folder` is in `room`; false if it is not after 10 s.
bool kept_in_room(const std::string& folder, int room) {
    for (int tries = 0; tries < 500; ++tries) {
        const auto text = StateFolder::read(folder + "/game");
        const auto kept = text ? deepvaults::parse_saved_game(*text) : std::nullopt;
        if (kept && kept->room == room) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST(SshKeyless, PlaysSaysSoInOneLineAndKeepsNothing) {
    StateFolder state;
    const std::string error_file = state.path() + "/stderr";
    TmuxSession session(80, 30,
                        "env -u SSH_USER_AUTH -u SSH_ORIGINAL_COMMAND -u LC_ALL LANG=C.UTF-8 " +
                            state.environment() + " " + shell_quoted(DEEPVAULTS_SSH_PROGRAM) +
                            " 2>" + shell_quoted(error_file) + "; exec sleep 60");
    PaneText pane;
    ASSERT_TRUE(begin(session, pane)) << show(pane);

    // The shell's child is deepvaults-ssh, which waits for the game it started.
    const auto entry = children_of(session.pane_pid());
    ASSERT_EQ(entry.size(), 1u);
    const auto games = children_of(entry[0]);
    ASSERT_EQ(games.size(), 1u);
    const auto arguments = arguments_of(games[0]);
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_EQ(arguments[1], "--via-ssh");
    EXPECT_EQ(arguments[2], "--state-dir");
    const std::filesystem::path own_folder = std::filesystem::path(arguments[3]).parent_path();
    EXPECT_TRUE(own_folder.string().starts_with("/tmp/deepvaults-keyless-")) << own_folder;
    // The game keeps as any other, in a folder of this login's own.
    session.type("n");
    session.send_keys({"Enter"});
    ASSERT_TRUE(kept_in_room(arguments[3], 2)) << arguments[3] << show(session.capture());

    session.kill_server();  // the connection gone
    ASSERT_TRUE(ssh_test::wait_gone(games[0]));
    ASSERT_TRUE(ssh_test::wait_gone(entry[0]));
    EXPECT_FALSE(std::filesystem::exists(own_folder)) << "left behind";
    EXPECT_FALSE(std::filesystem::exists(state.game_folder())) << "kept for the account";
    EXPECT_EQ(StateFolder::read(error_file),
              "You logged in without an SSH key: this game is not kept if the connection drops "
              "(log in with a key to keep it).\n");
}

}  // namespace
