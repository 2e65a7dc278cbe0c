// The game behind Debian's real sshd with an account for each player: the accounts made with the
// hosting recipe's own lines, each player's key in their home, and each player's game kept in
// their own home whatever happens to the connection.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kept_games.h"
#include "pane_waits.h"
#include "ssh_server.h"
#include "terminal_game.h"
#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using ssh_test::kept_room;
using ssh_test::SshServer;
using ssh_test::wait_gone;
using terminal_test::at_prompt_in;
using terminal_test::begin;
using terminal_test::go_north;
using terminal_test::PaneText;
using terminal_test::run_program;
using terminal_test::shell_quoted;
using terminal_test::show;
using terminal_test::TmuxSession;
using terminal_test::wait_for;

constexpr char kRoom2[] = "Twisting Passageway";

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The shell lines that make a player's account in the hosting recipe, as written.
std::string account_recipe() {
    const std::string doc = test_support::StateFolder::read(DEEPVAULTS_HOSTING_DOC).value_or("");
    const std::size_t section = doc.find("## An account for each player");
    const std::size_t start = doc.find("```sh\n", section);
    const std::size_t end = doc.find("```", start + 6);
    if (section == std::string::npos || start == std::string::npos || end == std::string::npos)
        throw std::runtime_error("the hosting recipe has no lines for an account of one's own");
    return doc.substr(start + 6, end - start - 6);
}

// The recipe's lines for one player: their account and key put in for alice's, and without sudo,
// the test being root already.
std::string recipe_for(const std::string& account, const std::string& public_key) {
    std::string lines = account_recipe();
    replace_all(lines, "alice.pub", shell_quoted(public_key));
    replace_all(lines, "alice", account);
    replace_all(lines, "sudo ", "");
    return lines;
}

std::string home_of(const std::string& account) {
    const passwd* entry = ::getpwnam(account.c_str());
    return entry != nullptr ? entry->pw_dir : "";
}

// Two accounts of the test's own, made by the recipe, removed with all they hold at the end.
class SshOwnAccounts : public testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "accounts and sshd need root";
        const std::string stem = "dvplayer" + std::to_string(::getpid());
        accounts_ = {stem + "a", stem + "b"};
    }
    void TearDown() override {
        for (const std::string& account : made_) {
            run_program({"pkill", "-KILL", "-u", account});
            // Without a mail spool to remove, userdel says so: nothing to see.
            run_program({"sh", "-c", "userdel --remove --force " + account + " 2>/dev/null"});
        }
    }

    // Runs the recipe for the account of player key `key`; the account exists from then on.
    testing::AssertionResult make_account(const SshServer& server, int key) {
        int status = -1;
        const std::string said = run_program(
            {"sh", "-ec", recipe_for(accounts_.at(key), server.public_key_file(key)) + " 2>&1"},
            &status);
        if (!home_of(accounts_.at(key)).empty()) made_.push_back(accounts_.at(key));
        if (status != 0) return testing::AssertionFailure() << "the recipe failed:\n" << said;
        return testing::AssertionSuccess();
    }

    std::string game_folder(int key) const {
        return home_of(accounts_.at(key)) + "/.local/state/deepvaults";
    }

    std::vector<std::string> accounts_;
    std::vector<std::string> made_;
};

TEST_F(SshOwnAccounts, EachPlayersGameIsKeptInTheirOwnHome) {
    SshServer server(SshServer::OwnAccounts{accounts_});
    ASSERT_TRUE(make_account(server, 0));
    ASSERT_TRUE(make_account(server, 1));
    const std::string game = server.terminal_program();

    // The first player walks north, the second stays in the hall; both are cut off.
    for (const int key : {0, 1}) {
        SCOPED_TRACE(accounts_[key]);
        TmuxSession session(80, 30, "exec " + server.ssh_command(key, game));
        PaneText pane;
        ASSERT_TRUE(begin(session, pane)) << show(pane) << server.log();
        if (key == 0) {
            ASSERT_TRUE(go_north(session, pane)) << show(pane);
        }
        const auto games = server.games();
        ASSERT_EQ(games.size(), 1u);
        ::kill(session.pane_pid(), SIGKILL);  // the client gone, as with a dropped network
        ASSERT_TRUE(wait_gone(games[0])) << "the game still runs after its connection was cut";
    }
    EXPECT_EQ(kept_room(game_folder(0)), 2);
    EXPECT_EQ(kept_room(game_folder(1)), 1);
    for (const int key : {0, 1}) {
        struct stat status {};
        ASSERT_EQ(::stat((game_folder(key) + "/game").c_str(), &status), 0) << game_folder(key);
        EXPECT_EQ(status.st_uid, ::getpwnam(accounts_[key].c_str())->pw_uid)
            << "not the player's own";
        EXPECT_EQ(status.st_mode & 077, 0u) << "others may read it";
    }

    TmuxSession again(80, 30, "exec " + server.ssh_command(0, game));
    PaneText pane;
    EXPECT_TRUE(wait_for(
        again, [](const PaneText& now) { return at_prompt_in(now, kRoom2); }, pane, 15s))
        << show(pane) << server.log();
}

}  // namespace
