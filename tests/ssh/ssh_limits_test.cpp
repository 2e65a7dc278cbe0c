// What one player can hold of a shared SSH host, behind Debian's real sshd with the lines of
// docs/hosting-ssh/sshd_config.example: connections without a session are closed, one game a
// key runs at a time, and the game's environment is deepvaults-ssh's, not the client's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pane_waits.h"
#include "ssh_server.h"
#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using ssh_test::keeper_of;
using ssh_test::kept_room;
using ssh_test::saved_room;
using ssh_test::SshServer;
using ssh_test::wait_gone;
using terminal_test::at_prompt_in;
using terminal_test::begin;
using terminal_test::go_north;
using terminal_test::PaneText;
using terminal_test::shell_quoted;
using terminal_test::show;
using terminal_test::TmuxSession;
using terminal_test::wait_for;

class SshLimits : public testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "sshd needs root to log a player in";
    }
};

pid_t start_shell(const std::string& command) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

bool wait_for_file(const std::string& path, std::chrono::milliseconds timeout) {
    for (auto waited = 0ms; waited < timeout; waited += 10ms) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The client's own ends, reaped; false if it has not ended by `deadline`.
bool reaped_by(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// ssh -N logs in and opens no session: without UnusedConnectionTimeout each such connection
// holds an sshd of its own for as long as the client likes. 40 with one key, each logged in
// (its LocalCommand run) before the next starts, are all closed.
TEST_F(SshLimits, ConnectionsWithoutASessionAreClosed) {
    SshServer server({}, 1, {{"UnusedConnectionTimeout 15", "UnusedConnectionTimeout 3"}});
    char pattern[] = "/tmp/deepvaults-unused-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string marks = pattern;
    std::vector<pid_t> clients;
    for (int at = 0; at < 40; ++at) {
        const std::string mark = marks + "/" + std::to_string(at);
        std::string client = server.ssh_client(0);
        client.insert(
            3, " -N -o PermitLocalCommand=yes -o " + shell_quoted("LocalCommand=touch " + mark));
        clients.push_back(start_shell("exec " + client + " -- " + shell_quoted(server.login(0)) +
                                      " </dev/null >/dev/null 2>&1"));
        ASSERT_TRUE(wait_for_file(mark, 15s)) << "connection " << at << " not logged in\n"
                                              << server.log();
    }
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    int still_open = 0;
    for (const pid_t client : clients) {
        if (!reaped_by(client, deadline)) {
            ++still_open;
            ::kill(client, SIGKILL);
            ::waitpid(client, nullptr, 0);
        }
    }
    std::filesystem::remove_all(marks);
    EXPECT_EQ(still_open, 0) << "connections without a session stay open";
}

// `new` takes the running game over, as a reconnect does, and is then the key's kept game: the
// next `new` takes it over in turn. So with one key there is one game at a time.
TEST_F(SshLimits, NewTakesTheRunningGameOverAndIsKeptInItsPlace) {
    SshServer server;
    TmuxSession first(80, 30, "exec " + server.ssh_command(0, "new"));
    PaneText pane;
    ASSERT_TRUE(begin(first, pane)) << show(pane) << server.log();
    ASSERT_TRUE(go_north(first, pane)) << show(pane);
    std::vector<pid_t> games = server.games();
    ASSERT_EQ(games.size(), 1u);

    std::vector<std::unique_ptr<TmuxSession>> later;
    for (int login = 0; login < 2; ++login) {
        later.push_back(
            std::make_unique<TmuxSession>(80, 30, "exec " + server.ssh_command(0, "new")));
        ASSERT_TRUE(begin(*later.back(), pane)) << "login " << login << show(pane) << server.log();
        EXPECT_TRUE(wait_gone(games.back())) << "login " << login << ": the game before runs on";
        const auto now = server.games();
        ASSERT_EQ(now.size(), 1u) << "login " << login;
        games.push_back(now[0]);
        EXPECT_EQ(keeper_of(server.player_folder(0)), now[0]) << "login " << login;
        // The first game, taken over in its room, is set aside by the second.
        if (login == 0) {
            EXPECT_EQ(saved_room(server.player_folder(0) + "/game.replaced"), 2);
        }
    }
    // The last new game is the key's kept one.
    ASSERT_TRUE(go_north(*later.back(), pane)) << show(pane);
    for (int tries = 0; tries < 500 && kept_room(server.player_folder(0)) != 2; ++tries)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(kept_room(server.player_folder(0)), 2) << "the last new game is not kept";
}

std::set<std::string> environment_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::set<std::string> variables;
    for (std::string variable; std::getline(in, variable, '\0');) variables.insert(variable);
    return variables;
}

// A host that accepts the client's locale, as Debian's sshd_config does (AcceptEnv LANG LC_*):
// the game gets TERM and the plain locale names of LANG, LC_ALL and LC_CTYPE, nothing else.
TEST_F(SshLimits, TheGameGetsOnlyTermAndPlainLocaleNamesOfTheClientsEnvironment) {
    SshServer server({"AcceptEnv LANG LC_*"});
    std::string client = server.ssh_command(0);
    client.insert(3, " -o SendEnv=LANG -o SendEnv=LC_*");
    client =
        "env -i TERM=xterm-256color LANG=C.UTF-8 LC_CTYPE=C.UTF-8 LC_ALL=../../tmp/x "
        "LC_MESSAGES=de_DE.UTF-8 LC_TERMINFO=/tmp PATH=/usr/bin:/bin " +
        client;
    TmuxSession session(80, 30, "exec " + client);
    PaneText pane;
    ASSERT_TRUE(begin(session, pane)) << show(pane) << server.log();
    const auto games = server.games();
    ASSERT_EQ(games.size(), 1u);
    const auto environment = environment_of(games[0]);
    std::string term;
    for (const std::string& variable : environment)
        if (variable.starts_with("TERM=")) term = variable;
    EXPECT_EQ(environment, (std::set<std::string>{term, "LANG=C.UTF-8", "LC_CTYPE=C.UTF-8"}));
    EXPECT_EQ(term, "TERM=xterm-256color");
}

// The recipe's per-address cap, as nft reads it (checked against the kernel, never loaded).
TEST_F(SshLimits, TheNftablesExampleIsAValidRuleset) {
    int status = -1;
    const std::string said = terminal_test::run_program(
        {"sh", "-c", "nft -c -f " + shell_quoted(DEEPVAULTS_NFTABLES_EXAMPLE) + " 2>&1"}, &status);
    EXPECT_EQ(status, 0) << said;
}

}  // namespace
