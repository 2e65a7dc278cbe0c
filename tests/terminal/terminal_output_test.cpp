// What the terminal game writes, whatever the terminal does: any size it claims (up to
// 65535x65535, set on the pane's terminal behind the emulator's back, as a client's window
// change does through sshd) leaves it playing in little memory; a terminal that stops reading
// never holds it (a signal or a takeover still ends and keeps it); Ctrl+Z gives the terminal
// back; a terminal type it cannot use is named in printable text, with the line mode offered
// instead.
#include "frontends/terminal/terminal_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kept_games.h"
#include "pane_waits.h"
#include "pty_game.h"
#include "screen_checks.h"
#include "terminal_game.h"
#include "tmux_session.h"
#include "world/room_catalogue.h"

#if defined(__SANITIZE_ADDRESS__)
#define DEEPVAULTS_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DEEPVAULTS_TEST_SANITIZED 1
#endif
#endif

namespace {

using namespace std::chrono_literals;
using terminal_test::bytes_written;
using terminal_test::game_area;
using terminal_test::game_command;
using terminal_test::PaneText;
using terminal_test::PtyGame;
using terminal_test::show;
using terminal_test::TmuxSession;
using terminal_test::wait_for;
using terminal_test::writes_more_than;
using test_support::StateFolder;

// The game's memory at any claimed size: what an 80x30 screen needs, never what the claim
// would. (A sanitizer's own bookkeeping is far larger: there only the growth counts.)
constexpr long kMostResidentKb = 32 * 1024;
constexpr long kMostGrowthKb = 8 * 1024;

struct ClaimedSize {
    int rows;
    int columns;
};

TEST(TerminalSizes, AnyClaimedSizeLeavesTheGamePlayingInLittleMemory) {
    TmuxSession session(80, 30, "exec " + game_command());
    PaneText pane;
    ASSERT_TRUE(terminal_test::begin(session, pane)) << show(pane);
    const play::ScreenText before = game_area(pane);
    const pid_t game = session.pane_pid();
    // The pane's terminal itself: tmux goes on showing 80x30 whatever it claims.
    const int terminal = terminal_test::open_terminal_of(game);
    ASSERT_GE(terminal, 0);
    const long resident_before = terminal_test::memory_kb(game, "VmRSS");
    ASSERT_GT(resident_before, 0);

    const ClaimedSize sizes[] = {{1, 1},      {0, 0},         {29, 79},     {30, 80},
                                 {32767, 80}, {32768, 80},    {80, 32768},  {65535, 1},
                                 {1, 65535},  {65535, 65535}, {8000, 8000}, {30, 80}};
    long largest = resident_before;
    for (const ClaimedSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.rows) + " rows, " + std::to_string(size.columns) +
                     " columns");
        const long long written = bytes_written(game);
        const winsize claimed{static_cast<unsigned short>(size.rows),
                              static_cast<unsigned short>(size.columns), 0, 0};
        ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &claimed), 0);
        ::kill(game, SIGWINCH);  // also when the size was the same
        // The game answers a change of size by drawing anew.
        ASSERT_TRUE(writes_more_than(game, written, 10s)) << "the game did not draw, or ended";
        largest = std::max(largest, terminal_test::memory_kb(game, "VmRSS"));
    }
    ::close(terminal);

    // Back at 80x30: the same screen as before but for the countdown, and it still plays.
    ASSERT_TRUE(wait_for(
        session,
        [&](const PaneText& now) {
            play::ScreenText shown = game_area(now);
            if (!terminal_test::at_prompt(now)) return false;
            shown[1] = before[1];
            return shown == before;
        },
        pane))
        << show(pane);
    ASSERT_TRUE(terminal_test::go_north(session, pane)) << show(pane);
    EXPECT_LT(largest - resident_before, kMostGrowthKb) << "kB of memory at the largest";
#ifndef DEEPVAULTS_TEST_SANITIZED
    EXPECT_LT(terminal_test::memory_kb(game, "VmHWM"), kMostResidentKb) << "kB at the peak";
#endif
}

// --- a terminal that stops reading ---

// How a game whose terminal reads nothing is ended.
struct Ending {
    const char* name;
    bool line_mode;
    // Ends the game, which is in `room`.
    std::function<void(PtyGame&, const StateFolder&, deepvaults::RoomId)> end;
    int status;
    bool kept;
    // The terminal reads again as soon as the game is told to end: it gets the rest of what
    // waited and then its own state back.
    bool reads_again = false;
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

constexpr deepvaults::RoomId kStartRoom = 3;

// A way out of kStartRoom and back, to a room other than the entrance (where a new game would
// begin too): the key that goes there and the key that comes back.
struct Way {
    std::string there;
    std::string back;
    deepvaults::RoomId room = 0;
};

Way way_out_of_the_start_room() {
    using deepvaults::Direction;
    const std::pair<Direction, char> directions[] = {{Direction::North, 'n'},
                                                     {Direction::South, 's'},
                                                     {Direction::East, 'e'},
                                                     {Direction::West, 'w'}};
    for (const auto& [direction, key] : directions) {
        const auto to = deepvaults::neighbour_of(kStartRoom, direction);
        if (!to || *to == deepvaults::kEntranceRoom) continue;
        for (const auto& [back, back_key] : directions) {
            if (deepvaults::neighbour_of(*to, back) == kStartRoom)
                return {std::string(1, key) + "\r", std::string(1, back_key) + "\r", *to};
        }
    }
    return {};
}

// Fills the terminal, which reads nothing, until it takes no more: the game then stops writing,
// since its output waits (or, without the fix, it hangs in a write). The cell screen draws
// everything anew at each change of size; the line mode writes each room's words.
bool fill_the_terminal(PtyGame& game, const StateFolder& state, bool line_mode, const Way& way) {
    if (line_mode) {
        for (int trip = 0; trip < 60; ++trip) {
            if (!game.type(way.there) || !state.wait_for_kept_room(way.room)) return false;
            if (!game.type(way.back) || !state.wait_for_kept_room(kStartRoom)) return false;
        }
        return true;
    }
    for (int resize = 0; resize < 500; ++resize) {
        const long long written = bytes_written(game.pid());
        game.claim_size(30, 80 + resize % 2);
        if (!writes_more_than(game.pid(), written, 500ms)) break;
    }
    return true;
}

class TerminalThatStopsReading : public testing::TestWithParam<Ending> {};

TEST_P(TerminalThatStopsReading, HoldsNothingBackAndTheGameEndsAndIsKept) {
    const Ending& ending = GetParam();
    const Way way = way_out_of_the_start_room();
    ASSERT_NE(way.room, 0);
    StateFolder state;
    state.keep(test_support::kept_game_text(kStartRoom, 60));
    std::vector<std::string> arguments;
    if (ending.line_mode) arguments.push_back("--screen-reader");
    PtyGame game("exec " + game_command({state.environment(), "TERM=xterm-256color"}, arguments));
    ASSERT_TRUE(game.read_until_text(std::string(deepvaults::room_entry(kStartRoom).name)))
        << game.output();

    // From now on nothing is read: the terminal fills up, and the game goes on with the keys.
    ASSERT_TRUE(fill_the_terminal(game, state, ending.line_mode, way))
        << "the game took no key while its terminal was full";
    ASSERT_TRUE(game.type(way.there));
    ASSERT_TRUE(state.wait_for_kept_room(way.room))
        << "the game took no key while its terminal was full";

    ending.end(game, state, way.room);
    if (ending.reads_again) {
        game.forget_output();
        game.read_until([](const std::string&) { return false; }, 5s);  // until it closes
        const std::string& read = game.output();
        // The alternate screen left and the cursor keys back to normal, after the last frame.
        const std::size_t left = read.rfind("\x1b[?1049l");
        ASSERT_NE(left, std::string::npos) << "the terminal was not given back";
        EXPECT_NE(read.find("\x1b[?1l", left), std::string::npos)
            << "the cursor keys left in application mode";
        EXPECT_LT(read.size() - left, 100u) << "more after the terminal was given back";
    }
    const auto status = game.wait_exit(5s);
    ASSERT_TRUE(status) << "the game still runs";
    EXPECT_EQ(*status, ending.status);
    const auto kept = state.kept_game();
    if (ending.kept) {
        ASSERT_TRUE(kept) << "the game was not kept";
        EXPECT_EQ(kept->room, way.room);
    } else {
        EXPECT_FALSE(kept) << "kept after the player's own end";
    }
}

void signal_it(PtyGame& game, int signal_number) {
    ::kill(game.pid(), signal_number);
}

void takeover(const StateFolder& state, deepvaults::RoomId room) {
    // A newer start asks the first one to let go, and goes on in its room.
    TmuxSession second(80, 30, "exec " + game_command({state.environment()}));
    PaneText pane;
    const std::string name(deepvaults::room_entry(room).name);
    EXPECT_TRUE(wait_for(
        second, [&](const PaneText& now) { return terminal_test::at_prompt_in(now, name.c_str()); },
        pane, 15s))
        << show(pane);
}

const Ending kEndings[] = {
    {"Sigterm", false, [](PtyGame& g, auto&, auto) { signal_it(g, SIGTERM); }, 128 + SIGTERM, true},
    {"SigtermAndTheTerminalReadsAgain", false,
     [](PtyGame& g, auto&, auto) { signal_it(g, SIGTERM); }, 128 + SIGTERM, true, true},
    {"Sighup", false, [](PtyGame& g, auto&, auto) { signal_it(g, SIGHUP); }, 0, true},
    {"CtrlC", false, [](PtyGame& g, auto&, auto) { g.type("\x03"); }, 128 + SIGINT, false},
    {"Takeover", false, [](PtyGame&, auto& state, auto room) { takeover(state, room); }, 0, true},
    {"LineModeSigterm", true, [](PtyGame& g, auto&, auto) { signal_it(g, SIGTERM); }, 128 + SIGTERM,
     true},
    {"LineModeTakeover", true, [](PtyGame&, auto& state, auto room) { takeover(state, room); }, 0,
     true},
};

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalThatStopsReading, testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// The line mode's bound, on a pipe that is never read: the newest lines wait, whole and in
// order, after one line that says the older ones were dropped.
TEST(TerminalThatStopsReading, TheLineModeKeepsTheNewestLinesWholeInOrder) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    ::fcntl(pipe_ends[1], F_SETPIPE_SZ, 4096);
    terminal::TerminalOutput output;
    ASSERT_TRUE(output.open_descriptor(pipe_ends[1]));
    output.queue_lines("> N");  // a line begun, taken at once
    constexpr int kLines = 20000;
    for (int line = 0; line < kLines; ++line)
        output.queue_lines("\r\nline " + std::to_string(line) + " of the game's words\r\n> ");
    EXPECT_LE(output.pending_bytes(), terminal::TerminalOutput::kMostLineBytes);
    EXPECT_FALSE(output.lost());

    // The reader comes back.
    std::string read;
    ::fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
    for (int round = 0; round < 1000 && (output.pending() || round == 0); ++round) {
        char bytes[65536];
        for (ssize_t count; (count = ::read(pipe_ends[0], bytes, sizeof bytes)) > 0;)
            read.append(bytes, static_cast<std::size_t>(count));
        output.flush();
    }
    char bytes[65536];
    for (ssize_t count; (count = ::read(pipe_ends[0], bytes, sizeof bytes)) > 0;)
        read.append(bytes, static_cast<std::size_t>(count));
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    ASSERT_FALSE(output.pending());

    // The pipe's own buffer held the first lines; then the line that says the rest went.
    const std::string dropped =
        std::string("\r\n") + terminal::TerminalOutput::kDroppedLine + "\r\n";
    const std::size_t at = read.find(dropped);
    ASSERT_NE(at, std::string::npos) << read.substr(0, 300);
    EXPECT_TRUE(read.starts_with("> N\r\nline 0 of the game's words\r\n"));
    std::istringstream after(read.substr(at + dropped.size()));
    int last = -1;
    for (std::string line; std::getline(after, line);) {
        if (line == "> \r" || line == "> " || line == "\r") continue;
        int number = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "line %d of the game's words\r", &number), 1) << line;
        if (last >= 0) {
            EXPECT_EQ(number, last + 1) << "a line missing or out of order";
        }
        last = number;
    }
    EXPECT_EQ(last, kLines - 1) << "the newest line was dropped";
    EXPECT_TRUE(read.ends_with("\r\n> "));
}

// --- Ctrl+Z ---

TEST(TerminalSuspend, CtrlZGivesTheTerminalBackAndFgBringsTheGameBackWhole) {
    TmuxSession session(80, 30, "exec env PS1='shell> ' sh -i");
    PaneText pane;
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::any_row_is(now, "shell> "); }, pane))
        << show(pane);
    session.type("before=$(stty -g); " + game_command() + "\n");
    ASSERT_TRUE(terminal_test::begin(session, pane)) << show(pane);

    session.send_keys({"C-z"});
    session.type("[ \"$before\" = \"$(stty -g)\" ] && echo 'modes as' before\n");
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::any_row_is(now, "modes as before"); },
        pane))
        << show(pane);
    EXPECT_EQ(session.modes(), terminal_test::PaneModes{})
        << "alternate screen, cursor or keypad modes left on";

    // Back in the game: its screen drawn again, and it plays on.
    session.type("fg\n");
    ASSERT_TRUE(wait_for(session, terminal_test::at_prompt, pane)) << show(pane);
    ASSERT_TRUE(terminal_test::go_north(session, pane)) << show(pane);
}

// --- terminal types it cannot use ---

struct TerminalType {
    const char* name;
    std::string term;
    std::vector<std::string> arguments;
    std::string says;  // a part of the one line
};

void PrintTo(const TerminalType& type, std::ostream* out) {
    *out << type.name;
}

class UnusableTerminalType : public testing::TestWithParam<TerminalType> {};

TEST_P(UnusableTerminalType, IsNamedInOnePrintableLineThatOffersTheLineMode) {
    const TerminalType& type = GetParam();
    PtyGame game("exec " + game_command({"TERM=" + type.term}, type.arguments));
    const auto status = game.wait_exit(15s);
    game.read_until([](const std::string&) { return false; }, 200ms);  // the rest, until closed
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
    const std::string& said = game.output();
    // One line, ending in "\r\n", of printable ASCII only, of a bounded length.
    ASSERT_TRUE(said.ends_with("\r\n")) << said;
    const std::string line = said.substr(0, said.size() - 2);
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; }))
        << said;
    EXPECT_LT(line.size(), 250u) << said;
    EXPECT_NE(line.find(type.says), std::string::npos) << said;
    EXPECT_NE(line.find("screen-reader"), std::string::npos) << said;
}

const TerminalType kTerminalTypes[] = {
    {"Dumb", "dumb", {}, "\"dumb\" cannot place its cursor"},
    {"DumbOverSsh", "dumb", {"--via-ssh"}, "ssh -t HOST screen-reader"},
    {"EscapeSequences",
     "x\x1b]0;owned\x07\x1b[2J",
     {},
     "\"x\\x1b]0;owned\\x07\\x1b[2J\" is not known"},
    {"ControlCharacters", "a\tb\rc\x7f", {}, "\"a\\x09b\\x0dc\\x7f\" is not known"},
    {"NotAscii", "caf\xc3\xa9", {}, "\"caf\\xc3\\xa9\" is not known"},
    {"VeryLong", std::string(5000, 'v'), {}, "\"" + std::string(40, 'v') + "...\" is not known"},
};

INSTANTIATE_TEST_SUITE_P(Terminal, UnusableTerminalType, testing::ValuesIn(kTerminalTypes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
