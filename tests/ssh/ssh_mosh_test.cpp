// mosh to the shared account, with Debian's mosh client and server behind the real sshd: the
// client asks deepvaults-ssh for mosh-server as it always does, and the game runs under it, kept
// by the key as over ssh. mosh-server's other options, or another command, get the usage.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pane_waits.h"
#include "ssh_server.h"
#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using ssh_test::executable_of;
using ssh_test::keeper_of;
using ssh_test::kept_room;
using ssh_test::parent_of;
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

constexpr char kRoom2[] = "Twisting Passageway";

class SshMosh : public testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "sshd needs root to log a player in";
    }
};

// mosh-server runs on after its login has ended, beyond sshd's sessions: each one the test
// started is ended with it (the server's end ends those still holding a player's folder).
struct MoshServers {
    std::vector<pid_t> pids;
    ~MoshServers() {
        for (const pid_t pid : pids) ::kill(pid, SIGTERM);
        for (const pid_t pid : pids) {
            if (!wait_gone(pid)) ::kill(pid, SIGKILL);
        }
    }
    // The mosh-server the game in `folder` runs under.
    testing::AssertionResult add_of(const std::string& folder) {
        const pid_t game = keeper_of(folder);
        if (game <= 0) return testing::AssertionFailure() << "no game holds " << folder;
        const pid_t server = parent_of(game);
        if (executable_of(server) != "/usr/bin/mosh-server")
            return testing::AssertionFailure() << "the game runs under " << executable_of(server);
        pids.push_back(server);
        return testing::AssertionSuccess();
    }
};

std::string mosh_command(const SshServer& server, int key) {
    return "exec env -u LC_ALL LANG=C.UTF-8 mosh --ssh=" + shell_quoted(server.ssh_client(key)) +
           " " + shell_quoted(server.login(key));
}

TEST_F(SshMosh, AClientKilledComesBackToTheKeptRoom) {
    SshServer server;
    MoshServers mosh_servers;
    pid_t first_game = 0;
    {
        TmuxSession session(80, 30, mosh_command(server, 0));
        PaneText pane;
        ASSERT_TRUE(begin(session, pane)) << show(pane) << server.log();
        ASSERT_TRUE(go_north(session, pane)) << show(pane);
        ASSERT_TRUE(mosh_servers.add_of(server.player_folder(0)));
        first_game = keeper_of(server.player_folder(0));
        ::kill(session.pane_pid(), SIGKILL);  // mosh-client, as a phone's that is gone
    }
    EXPECT_EQ(kept_room(server.player_folder(0)), 2);

    TmuxSession again(80, 30, mosh_command(server, 0));
    PaneText pane;
    ASSERT_TRUE(wait_for(
        again, [](const PaneText& now) { return at_prompt_in(now, kRoom2); }, pane, 15s))
        << show(pane) << server.log();
    EXPECT_TRUE(wait_gone(first_game)) << "the game of the client that is gone runs on";
    EXPECT_NE(keeper_of(server.player_folder(0)), first_game);
    ASSERT_TRUE(mosh_servers.add_of(server.player_folder(0)));
}

TEST_F(SshMosh, OtherOptionsOrAnotherCommandGetTheUsage) {
    SshServer server;
    for (const char* command : {
             "mosh-server 'new' '-c' '256' '-s' '--' 'sh'",
             "mosh-server 'new' '-c' '256' '-s' '--' '/bin/sh' '-c' 'id'",
             "mosh-server 'new' '-v' '-c' '256' '-s'",
             "mosh-server 'new' '-c' '256' '-s' '-l' 'LD_PRELOAD=/tmp/x.so'",
             "mosh-server 'new' '-c' '256'; sh",
             "/usr/bin/mosh-server new -c 256 -s",
         }) {
        int status = -1;
        const std::string said = terminal_test::run_program(
            {"sh", "-c", server.ssh_command_without_terminal(0, command) + " 2>&1"}, &status);
        EXPECT_EQ(status, 2) << command << ": " << said;
        EXPECT_TRUE(said.starts_with("deepvaults-ssh: usage: ssh -t HOST [screen-reader] [new] "))
            << command << ": " << said;
    }
    EXPECT_FALSE(std::filesystem::exists(server.state_home())) << "a game was started";
}

}  // namespace
