// The terminal's own behaviour, beside the play scenarios: sizes, the cursor, decoded keys,
// every way the game ends with the terminal given back, and no terminal at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pane_waits.h"
#include "play_driver.h"
#include "screen_checks.h"
#include "terminal_game.h"
#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using play::ScreenText;
using terminal_test::at_prompt;
using terminal_test::begin;
using terminal_test::game_area;
using terminal_test::game_from_a_shell;
using terminal_test::game_pid;
using terminal_test::PaneModes;
using terminal_test::PaneText;
using terminal_test::show;
using terminal_test::TmuxSession;
using terminal_test::wait_for;

// Pads to the full width, so a match also proves nothing else stands on that row. The left half is
// rounded down: the 63 characters of the long sentence on 80 columns get 8 spaces before and 9
// after, and the 22 of the short one on 60 get 19 on both sides. The line must fit, as a negative
// count would turn into a huge one in the cast.
std::string centred(const std::string& line, int columns) {
    std::string row(static_cast<std::size_t>((columns - static_cast<int>(line.size())) / 2), ' ');
    row += line;
    row.resize(static_cast<std::size_t>(columns), ' ');
    return row;
}

// Rows count from 1, as on the terminal. A pane with too few rows is simply no match, which
// matters while polling during a resize.
bool row_is(const PaneText& pane, int row, const std::string& content) {
    return static_cast<int>(pane.size()) >= row &&
           pane[static_cast<std::size_t>(row - 1)] == content;
}

TEST(TerminalSize, ASmallTerminalShowsTheSizeLineAndTheGameGoesOnUnderneath) {
    if (test_support::FakeTimeOfDay::library().empty()) GTEST_SKIP() << "libfaketime is missing";
    test_support::FakeTimeOfDay clock;
    TmuxSession session(
        80, 24, "exec " + terminal_test::game_command(terminal_test::clock_environment(clock)));
    PaneText pane;
    const std::string needs = "This game needs a terminal of at least 80x30; this one is 80x24";
    ASSERT_TRUE(wait_for(
        session, [&](const PaneText& now) { return row_is(now, 12, centred(needs, 80)); }, pane,
        15s))
        << show(pane);

    session.resize(80, 30);
    ASSERT_TRUE(begin(session, pane)) << show(pane);
    const std::string before = play::countdown(game_area(pane));

    // Too narrow for the whole sentence: the short form, still centred.
    session.resize(60, 20);
    EXPECT_TRUE(wait_for(
        session,
        [](const PaneText& now) { return row_is(now, 10, centred("need 80x30, have 60x20", 60)); },
        pane))
        << show(pane);
    // The jump has to come while the size line is up: only then does a changed countdown show that
    // the game went on underneath.
    clock.jump_forward_seconds(60);  // a minute by the time of day while the line shows

    // Larger than needed: the game at the top left, its countdown moved on meanwhile.
    session.resize(100, 40);
    // All three conditions sit in one predicate because the pane passes through intermediate
    // states after a resize. The size check comes first, so an old 20-row pane is turned down
    // before its contents are looked at.
    ASSERT_TRUE(wait_for(
        session,
        [&](const PaneText& now) {
            return now.size() == 40 && at_prompt(now) && play::countdown(game_area(now)) != before;
        },
        pane))
        << before << show(pane);
    // The name with its two underscores takes 22 columns, 58 more underscores fill the game's 80,
    // and 20 spaces reach the pane's 100.
    EXPECT_TRUE(
        row_is(pane, 18, "__Narrow Entrance Hall" + std::string(58, '_') + std::string(20, ' ')));
    for (int row = 31; row <= 40; ++row)
        EXPECT_TRUE(row_is(pane, row, std::string(100, ' '))) << row;
}

TEST(TerminalCursor, SitsAfterTheTypedTextWhileACommandIsTyped) {
    TmuxSession session(80, 30, "exec " + terminal_test::game_command());
    PaneText pane;
    ASSERT_TRUE(begin(session, pane)) << show(pane);
    // The cursor comes as column and row counted from 0, so row 24 is 23 and column 2 is the cell
    // after "> ".
    EXPECT_EQ(session.cursor(), std::make_pair(2, 23)) << "after the prompt on row 24";
    session.type("nor");
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::any_row_is(game_area(now), "> NOR"); },
        pane))
        << show(pane);
    // Three letters on from column 2. Waiting for the echo first keeps the cursor from being read
    // before the game has drawn them.
    EXPECT_EQ(session.cursor(), std::make_pair(5, 23));
    session.send_keys({"BSpace"});
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::any_row_is(game_area(now), "> NO"); },
        pane))
        << show(pane);
    EXPECT_EQ(session.cursor(), std::make_pair(4, 23));
}

TEST(TerminalKeys, DecodedKeysEndAKeyWaitAndCtrlHDeletes) {
    TmuxSession session(80, 30, "exec " + terminal_test::game_command());
    PaneText pane;
    ASSERT_TRUE(begin(session, pane)) << show(pane);
    const auto shows_inventory = [](const PaneText& now) {
        return play::row_is(game_area(now), 1, "INVENTORY...");
    };
    // Each of these types something, so each one leaves the inventory screen.
    for (const char* key : {"Up", "F1", "F12", "Home", "DC", "NPage", "Escape", "Tab"}) {
        // Each round starts at the prompt the round before waited for, and Enter waits for the
        // echo.
        session.type("i");
        ASSERT_TRUE(wait_for(
            session, [](const PaneText& now) { return play::any_row_is(game_area(now), "> I"); },
            pane))
            << key << show(pane);
        session.send_keys({"Enter"});
        ASSERT_TRUE(wait_for(session, shows_inventory, pane)) << key << show(pane);
        // Sent only once the inventory shows, or the key would go to the command line instead. The
        // names are tmux's: DC is Delete, NPage is Page Down.
        session.send_keys({key});
        EXPECT_TRUE(wait_for(session, at_prompt, pane)) << key << show(pane);
    }
    // Ctrl+H is Backspace in a terminal, and so it is to the game.
    session.type("nx");
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::any_row_is(game_area(now), "> NX"); },
        pane))
        << show(pane);
    session.send_keys({"C-h"});
    EXPECT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::any_row_is(game_area(now), "> N"); }, pane))
        << show(pane);
}

// One way for the game to end: the name labels the test, the function brings the end about from
// outside, and the status is what the shell must report afterwards.
struct Ending {
    const char* name;
    std::function<void(TmuxSession&)> end;
    int status;
};

// GoogleTest finds this by the argument's type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class TerminalEnding : public testing::TestWithParam<Ending> {};

TEST_P(TerminalEnding, GivesTheShellItsScreenAndModesBack) {
    TmuxSession session(80, 30, game_from_a_shell(terminal_test::game_command()));
    PaneText pane;
    ASSERT_TRUE(begin(session, pane)) << show(pane);
    // Without this, a game that never entered the alternate screen would pass the check at the end
    // that it was left.
    EXPECT_TRUE(session.modes().alternate_screen);
    GetParam().end(session);
    const std::string status = "status " + std::to_string(GetParam().status);
    ASSERT_TRUE(wait_for(
        session, [&](const PaneText& now) { return play::any_row_is(now, status); }, pane))
        << show(pane);
    // The shell's own screen, nothing of the game's left on it (a shell notes a death by
    // signal in a line of its own).
    std::vector<std::string> lines;
    // Rows are copied so that the pane stays whole for the failure message. On a blank row the
    // search gives npos, which plus 1 wraps to 0, so the whole row is erased.
    for (std::string row : pane) {
        row.erase(row.find_last_not_of(' ') + 1);
        if (!row.empty() && row != "Terminated") lines.push_back(row);
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"the shell before the game", "modes as before", status}))
        << show(pane);
    EXPECT_EQ(session.modes(), PaneModes{}) << "alternate screen, cursor or keypad modes left on";
}

// Death by a signal reaches the shell as 128 plus its number: 130 for SIGINT, 143 for SIGTERM. An
// ASSERT that fails inside one of these functions leaves only that function, and the test body
// goes on.
const Ending kEndings[] = {
    {"Quit",
     [](TmuxSession& session) {
         session.type("q");
         PaneText pane;
         ASSERT_TRUE(wait_for(
             session, [](const PaneText& now) { return play::any_row_is(now, "> Q"); }, pane));
         session.send_keys({"Enter"});
         ASSERT_TRUE(wait_for(
             session, [](const PaneText& now) { return play::shows_end_prompt(now); }, pane))
             << show(pane);
         session.send_keys({"Space"});
     },
     0},
    // Ctrl+C ends the program by SIGINT, as the shell expects of a program it interrupts.
    {"CtrlC", [](TmuxSession& session) { session.send_keys({"C-c"}); }, 128 + SIGINT},
    {"Sigterm", [](TmuxSession& session) { ::kill(game_pid(session), SIGTERM); }, 128 + SIGTERM},
};

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Terminal, TerminalEnding, testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// The shell ignores SIGHUP so that it can still run echo once tmux is gone. An ignored signal
// stays ignored in the programs a shell starts, so the game begins with SIGHUP ignored too.
TEST(TerminalEnding, AClosedTerminalEndsTheGameWithStatusZero) {
    // A writable array, because mkdtemp replaces the X's in place; afterwards it holds the
    // folder's real path.
    char pattern[] = "/tmp/deepvaults-hangup-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string status_file = std::string(pattern) + "/status";
    // The shell outlives its terminal to write down how the game ended.
    TmuxSession session(80, 30,
                        "trap '' HUP; " + terminal_test::game_command() + "; echo $? >" +
                            terminal_test::shell_quoted(status_file));
    PaneText pane;
    ASSERT_TRUE(begin(session, pane)) << show(pane);
    // Asked for now, as there is no session left to ask after the server is killed.
    const pid_t game = game_pid(session);
    session.kill_server();
    std::string status;
    // Up to 250 tries 20 ms apart, about 5 seconds. A file that is missing or still empty leaves
    // the status empty, so the loop tries again.
    for (int tries = 0; tries < 250 && status.empty(); ++tries) {
        std::this_thread::sleep_for(20ms);
        std::ifstream(status_file) >> status;
    }
    EXPECT_EQ(status, "0") << "a crash or a signal would show as 128 and more";
    // Signal 0 sends nothing and only tests that the process exists.
    EXPECT_NE(::kill(game, 0), 0) << "the game still runs without its terminal";
    // The file goes first, since rmdir removes only an empty folder.
    std::remove(status_file.c_str());
    ::rmdir(pattern);
}

TEST(NoTerminal, SaysSoInOneLineAndFails) {
    // Standard input and output both elsewhere.
    FILE* game = ::popen(
        (terminal_test::shell_quoted(DEEPVAULTS_TERMINAL_PROGRAM) + " </dev/null 2>&1").c_str(),
        "r");
    ASSERT_NE(game, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, game) != nullptr) output += buffer;
    // pclose gives a wait status, not the exit code, hence the WIFEXITED check before the code is
    // taken out.
    const int status = ::pclose(game);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    // Standard error is merged into the pipe and the whole output compared, so one extra line
    // would fail.
    EXPECT_EQ(output, "deepvaults-terminal: standard input and output must be a terminal.\n");

    // Only the output redirected, in a terminal: the line shows there.
    TmuxSession session(
        80, 30, terminal_test::game_command() + " >/dev/null; echo \"status $?\"; exec sleep 60");
    // The sleep keeps the pane open after the game has gone, so its text can still be read.
    PaneText pane;
    EXPECT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::any_row_is(now, "status 1"); }, pane))
        << show(pane);
    EXPECT_TRUE(
        play::row_is(pane, 1, "deepvaults-terminal: standard input and output must be a terminal."))
        << show(pane);
}

}  // namespace
