// A login without a key, at the entry point: sshd cannot be made to let a test in without a key
// or a password of the machine's, so deepvaults-ssh runs in a tmux pane without SSH_USER_AUTH, as
// after a password login. It plays, says in one line that the game is not kept, keeps nothing in
// the account's folders, and leaves no folder of its own behind, killed or not.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "kept_games.h"
#include "pane_waits.h"
#include "screen_checks.h"
#include "ssh_server.h"
#include "tmux_session.h"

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

std::string executable_of(pid_t pid) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

// deepvaults-ssh without SSH_USER_AUTH in a tmux pane, its standard error in `error_file`.
std::string keyless_login(const StateFolder& state, const std::string& error_file) {
    return "env -u SSH_USER_AUTH -u SSH_ORIGINAL_COMMAND -u LC_ALL LANG=C.UTF-8 " +
           state.environment() + " " + shell_quoted(DEEPVAULTS_SSH_PROGRAM) + " 2>" +
           shell_quoted(error_file) + "; exec sleep 60";
}

// The game the pane's shell started, and what stands between (deepvaults-ssh, if it waits).
struct Started {
    pid_t entry = 0;
    pid_t game = 0;
};

Started started_in(TmuxSession& session) {
    const auto entry = children_of(session.pane_pid());
    if (entry.size() != 1) return {};
    const std::string game_program =
        std::filesystem::weakly_canonical(DEEPVAULTS_TERMINAL_PROGRAM).string();
    if (executable_of(entry[0]) == game_program) return {entry[0], entry[0]};
    const auto games = children_of(entry[0]);
    return games.size() == 1 ? Started{entry[0], games[0]} : Started{};
}

// The folder the game's arguments name for its state, if any.
std::optional<std::string> state_dir_of(pid_t game) {
    const auto arguments = arguments_of(game);
    const auto at = std::find(arguments.begin(), arguments.end(), "--state-dir");
    if (at == arguments.end() || at + 1 == arguments.end()) return std::nullopt;
    return *(at + 1);
}

TEST(SshKeyless, PlaysSaysSoInOneLineAndKeepsNothing) {
    StateFolder state;
    const std::string error_file = state.path() + "/stderr";
    TmuxSession session(80, 30, keyless_login(state, error_file));
    PaneText pane;
    ASSERT_TRUE(begin(session, pane)) << show(pane);

    // deepvaults-ssh has become the game, which keeps nowhere: nothing of it to clear away.
    const Started started = started_in(session);
    ASSERT_GT(started.game, 0);
    EXPECT_EQ(started.entry, started.game) << "deepvaults-ssh waits for the game";
    EXPECT_EQ(
        arguments_of(started.game),
        (std::vector<std::string>{arguments_of(started.game).at(0), "--via-ssh", "--not-kept"}));
    session.type("n");
    session.send_keys({"Enter"});
    ASSERT_TRUE(wait_for(
        session,
        [](const PaneText& now) { return terminal_test::at_prompt_in(now, "Twisting Passageway"); },
        pane))
        << show(pane);

    session.kill_server();  // the connection gone
    ASSERT_TRUE(ssh_test::wait_gone(started.game));
    EXPECT_FALSE(std::filesystem::exists(state.game_folder())) << "kept for the account";
    EXPECT_EQ(StateFolder::read(error_file),
              "You logged in without an SSH key: this game is not kept if the connection drops "
              "(log in with a key to keep it).\n");
}

// sshd may kill the login's processes outright; whatever is killed, no folder of the login's
// is left behind.
TEST(SshKeyless, AKilledLoginLeavesNoFolderBehind) {
    StateFolder state;
    TmuxSession session(80, 30, keyless_login(state, state.path() + "/stderr"));
    PaneText pane;
    ASSERT_TRUE(begin(session, pane)) << show(pane);
    const Started started = started_in(session);
    ASSERT_GT(started.game, 0);
    const auto own_folder = state_dir_of(started.game);
    ::kill(started.entry, SIGKILL);
    ASSERT_TRUE(ssh_test::wait_gone(started.entry));
    session.kill_server();  // and the connection gone
    ASSERT_TRUE(ssh_test::wait_gone(started.game));
    if (own_folder) {
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(*own_folder).parent_path()))
            << *own_folder << " left behind";
    }
    EXPECT_FALSE(std::filesystem::exists(state.game_folder())) << "kept for the account";
}

}  // namespace
