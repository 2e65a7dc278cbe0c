// The game behind Debian's real sshd, as a shared account's players reach it: the real ssh client
// in a tmux pane, logging in with a key to an account whose ForceCommand is deepvaults-ssh,
// configured with the lines of docs/hosting-ssh/sshd_config.example. A cut or idle connection
// keeps the player's game for their key, and a second login with the same key takes it over; the
// command after the host name chooses the mode.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pane_waits.h"
#include "programs/ssh/ssh_login.h"
#include "pty_game.h"
#include "screen_checks.h"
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
using terminal_test::countdown_seconds;
using terminal_test::game_area;
using terminal_test::go_north;
using terminal_test::PaneText;
using terminal_test::show;
using terminal_test::TmuxSession;
using terminal_test::wait_for;

constexpr char kRoom1[] = "Narrow Entrance Hall";
constexpr char kRoom2[] = "Twisting Passageway";

std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

// The one game the server runs now, once it shows: the pane's program is the ssh client.
pid_t the_game(const SshServer& server) {
    const auto games = server.games();
    return games.size() == 1 ? games[0] : 0;
}

std::string trimmed(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

bool shows(const PaneText& pane, const std::string& text) {
    return std::any_of(pane.begin(), pane.end(),
                       [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

// sshd logs in another account only when it runs as root, as CI does.
class SshPlay : public testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "sshd needs root to log a player in";
    }
};

TEST_F(SshPlay, ACutConnectionKeepsTheKeysGameAndTheNextLoginGoesOnInItsRoom) {
    SshServer server;
    int countdown_before = 0;
    {
        TmuxSession session(80, 30, "exec " + server.ssh_command(0));
        PaneText pane;
        ASSERT_TRUE(begin(session, pane)) << show(pane) << server.log();
        ASSERT_TRUE(go_north(session, pane)) << show(pane);
        countdown_before = countdown_seconds(pane);
        const pid_t game = the_game(server);
        ASSERT_GT(game, 0);
        ::kill(session.pane_pid(), SIGKILL);  // the client gone, as with a dropped network
        ASSERT_TRUE(wait_gone(game)) << "the game still runs after its connection was cut";
    }
    EXPECT_EQ(kept_room(server.player_folder(0)), 2);
    EXPECT_EQ(names_in(server.players_folder()),
              std::set<std::string>{programs::ssh::folder_name(server.fingerprint(0))});
    EXPECT_EQ(kept_room(server.state_home() + "/deepvaults"), -1) << "kept for the account";

    std::this_thread::sleep_for(1100ms);  // the countdown runs on while nobody plays
    TmuxSession again(80, 30, "exec " + server.ssh_command(0));
    PaneText pane;
    ASSERT_TRUE(wait_for(
        again, [](const PaneText& now) { return at_prompt_in(now, kRoom2); }, pane, 15s))
        << show(pane);
    const int countdown_after = countdown_seconds(pane);
    EXPECT_LT(countdown_after, countdown_before) << show(pane);
    EXPECT_GT(countdown_after, countdown_before - 60) << show(pane);
    EXPECT_TRUE(wait_for(
        again, [&](const PaneText& now) { return countdown_seconds(now) < countdown_after; }, pane))
        << "the countdown stands still" << show(pane);
}

TEST_F(SshPlay, TwoKeysPlayTwoGamesKeptApart) {
    SshServer server({}, 2);
    ASSERT_NE(server.fingerprint(0), server.fingerprint(1));
    TmuxSession first(80, 30, "exec " + server.ssh_command(0));
    TmuxSession second(80, 30, "exec " + server.ssh_command(1));
    PaneText pane;
    ASSERT_TRUE(begin(first, pane)) << show(pane) << server.log();
    ASSERT_TRUE(begin(second, pane)) << show(pane) << server.log();
    ASSERT_TRUE(go_north(first, pane)) << show(pane);
    const auto games = server.games();
    ASSERT_EQ(games.size(), 2u);
    ::kill(first.pane_pid(), SIGKILL);
    ::kill(second.pane_pid(), SIGKILL);
    for (const pid_t game : games) ASSERT_TRUE(wait_gone(game));

    EXPECT_EQ(kept_room(server.player_folder(0)), 2);
    EXPECT_EQ(kept_room(server.player_folder(1)), 1);
    EXPECT_EQ(names_in(server.players_folder()),
              (std::set<std::string>{programs::ssh::folder_name(server.fingerprint(0)),
                                     programs::ssh::folder_name(server.fingerprint(1))}));
}

// The line mode's prompt, its last line, in `room`.
bool at_line_prompt(const PaneText& pane, const char* room) {
    const auto last = std::find_if(pane.rbegin(), pane.rend(),
                                   [](const std::string& row) { return !trimmed(row).empty(); });
    return shows(pane, room) && last != pane.rend() && trimmed(*last) == ">";
}

// From the line mode's first words to its prompt in room 2.
testing::AssertionResult walk_north_in_the_line_mode(TmuxSession& session, PaneText& pane) {
    // The prologue's words as a line of their own, without the cell screen's frame.
    if (!wait_for(
            session, [](const PaneText& now) { return shows(now, "Will you conquer the depths"); },
            pane, 15s))
        return testing::AssertionFailure() << "no prologue\n" << show(pane);
    if (play::shows_prologue(game_area(pane)))
        return testing::AssertionFailure() << "the cell screen's prologue\n" << show(pane);
    session.send_keys({"Space"});
    if (!wait_for(
            session, [](const PaneText& now) { return at_line_prompt(now, kRoom1); }, pane))
        return testing::AssertionFailure() << "no prompt in room 1\n" << show(pane);
    session.type("n");
    if (!wait_for(
            session, [](const PaneText& now) { return shows(now, "> N"); }, pane))
        return testing::AssertionFailure() << "no echo\n" << show(pane);
    session.send_keys({"Enter"});
    if (!wait_for(
            session, [](const PaneText& now) { return at_line_prompt(now, kRoom2); }, pane))
        return testing::AssertionFailure() << "no prompt in room 2\n" << show(pane);
    return testing::AssertionSuccess();
}

TEST_F(SshPlay, ScreenReaderAfterTheHostNameGivesTheLineMode) {
    SshServer server;
    TmuxSession session(80, 30, "exec " + server.ssh_command(0, "screen-reader"));
    PaneText pane;
    ASSERT_TRUE(walk_north_in_the_line_mode(session, pane)) << server.log();
    const pid_t game = the_game(server);
    ASSERT_GT(game, 0);
    ::kill(session.pane_pid(), SIGKILL);
    ASSERT_TRUE(wait_gone(game));
    EXPECT_EQ(kept_room(server.player_folder(0)), 2);
}

// A terminal smaller than the screen gets the size line; behind deepvaults-ssh, also how to
// come back in the line mode. The same game started in the terminal itself gets no such hint.
TEST_F(SshPlay, ASmallTerminalIsToldToReconnectWithScreenReaderOnlyBehindSsh) {
    SshServer server;
    const std::string size_line = "need 80x30, have 60x20";
    const std::string hint = "Or reconnect with: ssh -t HOST screen-reader (40 columns)";
    const struct {
        const char* name;
        std::string command;
        bool hinted;
    } cases[] = {
        {"behind deepvaults-ssh", "exec " + server.ssh_command(0), true},
        {"in the terminal itself", "exec " + terminal_test::game_command(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TmuxSession session(60, 20, c.command);
        PaneText pane;
        ASSERT_TRUE(wait_for(
            session, [&](const PaneText& now) { return shows(now, size_line); }, pane, 15s))
            << show(pane) << server.log();
        EXPECT_EQ(shows(pane, hint), c.hinted) << show(pane);
        // At full size the game shows, the hint gone with the size line.
        session.resize(80, 30);
        ASSERT_TRUE(begin(session, pane)) << show(pane);
        EXPECT_FALSE(shows(pane, hint)) << show(pane);
    }
}

// A client's window change passes through sshd to the game's terminal, at any size the protocol
// carries: the game draws no more than 80x30 and plays on.
TEST_F(SshPlay, AClientsWindowOfAnySizeLeavesItsGamePlaying) {
    SshServer server;
    TmuxSession session(80, 30, "exec " + server.ssh_command(0));
    PaneText pane;
    ASSERT_TRUE(begin(session, pane)) << show(pane) << server.log();
    const pid_t game = the_game(server);
    ASSERT_GT(game, 0);
    // The client's own terminal, claiming sizes behind tmux's back; the game's, to see them come.
    const int client_terminal = terminal_test::open_terminal_of(session.pane_pid());
    const int game_terminal = terminal_test::open_terminal_of(game);
    ASSERT_GE(client_terminal, 0);
    ASSERT_GE(game_terminal, 0);
    for (const auto& [rows, columns] :
         {std::pair{32768, 80}, {80, 32768}, {65535, 65535}, {30, 80}}) {
        SCOPED_TRACE(std::to_string(rows) + " rows, " + std::to_string(columns) + " columns");
        const long long written = terminal_test::bytes_written(game);
        const winsize claimed{static_cast<unsigned short>(rows),
                              static_cast<unsigned short>(columns), 0, 0};
        ASSERT_EQ(::ioctl(client_terminal, TIOCSWINSZ, &claimed), 0);  // SIGWINCH to the client
        winsize arrived{};
        for (int tries = 0; tries < 500; ++tries) {
            ::ioctl(game_terminal, TIOCGWINSZ, &arrived);
            if (arrived.ws_row == claimed.ws_row && arrived.ws_col == claimed.ws_col) break;
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(arrived.ws_row, claimed.ws_row) << "sshd did not pass the size on";
        ASSERT_TRUE(terminal_test::writes_more_than(game, written, 10s))
            << "the game did not draw, or ended\n"
            << server.log();
    }
    ::close(client_terminal);
    ::close(game_terminal);
    ASSERT_TRUE(wait_for(session, terminal_test::at_prompt, pane)) << show(pane);
    EXPECT_TRUE(go_north(session, pane)) << show(pane);
}

TEST_F(SshPlay, AnyOtherCommandGetsTheUsageAndStatus2AndNoGame) {
    SshServer server;
    for (const char* command : {"bogus", "sh", "screen-reader; id", "--state-dir /etc"}) {
        int status = -1;
        const std::string said = terminal_test::run_program(
            {"sh", "-c", server.ssh_command_without_terminal(0, command) + " 2>&1"}, &status);
        EXPECT_EQ(status, 2) << command << ": " << said;
        EXPECT_TRUE(said.starts_with("deepvaults-ssh: usage: ssh -t HOST [screen-reader] [new] "))
            << command << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << command << ": " << said;
    }
    EXPECT_FALSE(std::filesystem::exists(server.state_home())) << "a game was started";
}

// sshd asks a client whether it is still there only once nothing at all has passed on the
// connection for ClientAliveInterval, the game's output included. The line mode writes nothing
// while the player thinks: a client that stops answering is hung up after 1 s x 2 unanswered.
TEST_F(SshPlay, AnUnansweringConnectionInTheLineModeIsCutBySshdAndTheGameKept) {
    SshServer server({"ClientAliveInterval 1", "ClientAliveCountMax 2"});
    // tmux wakes a pane's own program that stops: the client runs under the pane's shell.
    TmuxSession session(80, 30, server.ssh_command(0, "screen-reader") + "; exec sleep 60");
    PaneText pane;
    ASSERT_TRUE(walk_north_in_the_line_mode(session, pane)) << server.log();
    const pid_t game = the_game(server);
    ASSERT_GT(game, 0);
    const pid_t client = terminal_test::game_pid(session);
    ASSERT_GT(client, 0);
    ::kill(client, SIGSTOP);
    const bool gone = wait_gone(game);
    ::kill(client, SIGKILL);
    ASSERT_TRUE(gone) << "the game still runs on a connection that does not answer\n"
                      << server.log();
    EXPECT_NE(server.log().find("Timeout, client not responding"), std::string::npos)
        << server.log();
    EXPECT_EQ(kept_room(server.player_folder(0)), 2);
}

// The cell screen's countdown writes every second, so sshd never finds the connection quiet
// enough to ask: a client that stops answering holds its game until TCP gives up. The player's
// next login takes the game over from it and goes on in its room.
TEST_F(SshPlay, AnUnansweringConnectionUnderTheCountdownIsTakenOverByTheNextLogin) {
    SshServer server;
    TmuxSession first(80, 30, server.ssh_command(0) + "; exec sleep 60");
    PaneText pane;
    ASSERT_TRUE(begin(first, pane)) << show(pane) << server.log();
    ASSERT_TRUE(go_north(first, pane)) << show(pane);
    const pid_t first_game = the_game(server);
    ASSERT_GT(first_game, 0);
    const pid_t client = terminal_test::game_pid(first);
    ASSERT_GT(client, 0);
    ::kill(client, SIGSTOP);

    TmuxSession second(80, 30, "exec " + server.ssh_command(0));
    const bool went_on = wait_for(
        second, [](const PaneText& now) { return at_prompt_in(now, kRoom2); }, pane, 15s);
    const bool first_gone = wait_gone(first_game);
    ::kill(client, SIGKILL);
    ASSERT_TRUE(went_on) << show(pane) << server.log();
    EXPECT_TRUE(first_gone) << "the unanswering connection's game still runs";
    EXPECT_EQ(server.games().size(), 1u);
}

TEST_F(SshPlay, ASecondLoginWithTheSameKeyTakesTheGameOverAndTheFirstSaysWhy) {
    SshServer server;
    // Wide enough that the game's last line stays on one row; the shell stays, so that the
    // line does too.
    TmuxSession first(240, 30, server.ssh_command(0) + "; exec sleep 60");
    PaneText pane;
    ASSERT_TRUE(begin(first, pane)) << show(pane) << server.log();
    ASSERT_TRUE(go_north(first, pane)) << show(pane);
    const pid_t first_game = the_game(server);
    ASSERT_GT(first_game, 0);

    TmuxSession second(80, 30, "exec " + server.ssh_command(0));
    ASSERT_TRUE(wait_for(
        second, [](const PaneText& now) { return at_prompt_in(now, kRoom2); }, pane, 15s))
        << show(pane) << server.log();
    EXPECT_FALSE(ssh_test::running(first_game));
    const std::string line = "deepvaults-terminal: this game was taken over by a newer connection.";
    EXPECT_TRUE(wait_for(
        first, [&](const PaneText& now) { return shows(now, line); }, pane))
        << show(pane);
    EXPECT_EQ(kept_room(server.player_folder(0)), 2);
}

// The title box's glyphs whatever locale the connection brings: sshd passes none by default, and
// a host that accepts the client's may get one Linux does not know (macOS' LC_CTYPE=UTF-8) or a
// Latin-1 one it lacks.
struct SentLocale {
    const char* name;
    const char* sent;  // VARIABLE=value the client sends, or "" for none accepted
    std::string title_row;
};

class SshLocale : public testing::TestWithParam<SentLocale> {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "sshd needs root to log a player in";
    }
};

TEST_P(SshLocale, TheTitleBoxKeepsItsGlyphs) {
    const std::string sent = GetParam().sent;
    SshServer server(sent.empty() ? std::vector<std::string>{}
                                  : std::vector<std::string>{"AcceptEnv LANG LC_CTYPE"});
    std::string client = server.ssh_command(0);
    if (!sent.empty()) {
        const std::string variable = sent.substr(0, sent.find('='));
        client.insert(3, " -o SendEnv=" + variable);
        client = "env -u LANG -u LC_ALL -u LC_CTYPE " + sent + " " + client;
    }
    TmuxSession session(80, 30, "exec " + client);
    PaneText pane;
    ASSERT_TRUE(begin(session, pane)) << show(pane) << server.log();
    const auto screen = game_area(pane);
    ASSERT_GT(screen.size(), 6u);
    const std::string row = screen[6];
    EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), GetParam().title_row) << show(pane);
}

// The pane as the game's own bytes: byte 166 is the "ª" the terminal showed.
const SentLocale kSentLocales[] = {
    {"NoneAccepted", "", "            \xa6  Deepvaults Of Morrowgrim  \xa6"},
    {"MacOsUtf8", "LC_CTYPE=UTF-8", "            \xa6  Deepvaults Of Morrowgrim  \xa6"},
    // tmux says it speaks UTF-8, whatever the locale sent.
    {"ALatin1LocaleTheHostLacks", "LANG=de_DE.ISO-8859-1",
     "            \xa6  Deepvaults Of Morrowgrim  \xa6"},
};

INSTANTIATE_TEST_SUITE_P(Ssh, SshLocale, testing::ValuesIn(kSentLocales),
                         [](const testing::TestParamInfo<SentLocale>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
