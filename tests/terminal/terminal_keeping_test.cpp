// Kept games in the terminal: a game stopped from outside (its terminal closed, SIGHUP,
// SIGTERM, a read that fails, SIGKILL a second after a move) is kept and comes back at the
// next start; a game the player ends is not; a damaged state, or a FIFO in its place, is moved
// aside; a second game taking the first one over, or with --no-takeover playing without
// keeping, and --new. Prints how soon the game was gone after a hang-up and the CPU time it
// spent meanwhile.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fake_time_of_day.h"
#include "kept_game_goes_on.h"
#include "kept_games.h"
#include "pane_waits.h"
#include "screen_checks.h"
#include "terminal_game.h"
#include "tmux_session.h"
#include "world/room_catalogue.h"

namespace {

using namespace std::chrono_literals;
using terminal_test::at_prompt_in;
using terminal_test::begin;
using terminal_test::game_area;
using terminal_test::game_command;
using terminal_test::game_pid;
using terminal_test::go_north;
using terminal_test::PaneText;
using terminal_test::screen_waits;
using terminal_test::shell_quoted;
using terminal_test::show;
using terminal_test::TmuxSession;
using terminal_test::wait_for;
using test_support::kept_game_text;
using test_support::StateFolder;

// The names the pane shows for rooms 2 and 3. The state file holds only the number, so a test
// checks the number in the file and the name on the screen, and the two must belong together: one
// step north of the entrance leads to room 2.
constexpr char kRoom2[] = "Twisting Passageway";
constexpr char kRoom3[] = "Echoing Chamber";

// What /proc says of a process: whether it still runs (a zombie has ended) and the CPU time it
// has used so far.
struct ProcessNow {
    // The defaults describe a process that is gone: process_now returns them when there is no stat
    // file to read.
    bool running = false;
    double cpu_ms = 0;
};

// Takes one reading and never waits. The fields are split from the last ')' on, because a command
// name may itself hold spaces or parentheses and would shift each field after it.
ProcessNow process_now(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return {};
    // After the command's name in parentheses: state, then 10 fields, then utime and stime.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string state;
    fields >> state;
    std::string skipped;
    // These are fields 4 to 13 of the stat line, from the parent's pid to the page-fault counts.
    // Skipping one more or one fewer would pass another counter off as CPU time.
    for (int field = 0; field < 10; ++field) fields >> skipped;
    double user = 0;
    double system = 0;
    fields >> user >> system;
    // The kernel counts in clock ticks. At 100 ticks a second one tick is 10 ms, so 3 user and 2
    // system ticks give 50 ms, and shorter bursts may show as 0.
    const double tick_ms = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    // A zombie keeps its stat file until its parent collects it. Counting it as running would make
    // wait_gone measure the parent's speed too.
    return {state != "Z" && state != "X", (user + system) * tick_ms};
}

// How long the process took to end, and the CPU time it used meanwhile; nothing if it still
// runs after `timeout`.
struct Ending {
    // Wall-clock time from the `since` given to wait_gone until the first reading that found the
    // process ended, so it can be late by about one polling step.
    double ms = 0;
    double cpu_ms = 0;
};

// Polls once a millisecond. `before` and `since` must be taken before the process is told to stop,
// or the work it does on the way out is missing from the result.
std::optional<Ending> wait_gone(pid_t pid, const ProcessNow& before,
                                std::chrono::steady_clock::time_point since,
                                std::chrono::milliseconds timeout) {
    double cpu_ms = before.cpu_ms;
    for (;;) {
        const ProcessNow now = process_now(pid);
        // Keeps the highest reading, since a process that is already collected reads as 0 ms. With
        // 120 ms before, 150 ms at the last live reading and then 0, the result is 30 ms and not
        // -120.
        if (now.cpu_ms > cpu_ms) cpu_ms = now.cpu_ms;
        const auto elapsed = std::chrono::steady_clock::now() - since;
        if (!now.running) {
            return Ending{std::chrono::duration<double, std::milli>(elapsed).count(),
                          cpu_ms - before.cpu_ms};
        }
        // Looked at after the running check, so a process found ended on the last round still
        // counts as ended.
        if (elapsed > timeout) return std::nullopt;
        std::this_thread::sleep_for(1ms);
    }
}

// Whether the pane's shell has come to its last step, `exec sleep 60`, or has gone (Ctrl+C ends
// it with the game): the game has ended and whatever the shell wrote of it is written.
bool shell_done(TmuxSession& session) {
    // `exec` keeps the shell's pid and changes only the command name, so watching this one pid is
    // enough to see the shell turn into `sleep`.
    std::ifstream in("/proc/" + std::to_string(session.pane_pid()) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return true;
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return true;
    const std::string command = line.substr(open + 1, close - open - 1);
    // The state letter stands two places after the ')', behind one space. A line too short to hold
    // it counts as ended.
    const char state = close + 2 < line.size() ? line[close + 2] : 'X';
    return command == "sleep" || state == 'Z' || state == 'X';
}

// What the game (or the shell after it) wrote into `path`, all of it: read once the shell is
// done, or after 10 s.
std::string said(TmuxSession& session, const std::string& path) {
    // The limit keeps a hung game from hanging the test: after it, whatever the file holds so far
    // is returned and the caller's comparison decides.
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (!shell_done(session) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(10ms);
    }
    // A file that is missing and one that is empty both give "", so a caller can't tell them apart
    // from this result.
    return StateFolder::read(path).value_or("");
}

// A game that keeps its standard error in `error_file`, run from a shell that stays.
std::string game_with_error_file(const std::string& game, const std::string& error_file) {
    // The ';' lets the last step run whatever status the game ended with. The shell stays as the
    // pane's process and the game is its child, so tests that use this command find the game with
    // game_pid and not with pane_pid. shell_done depends on the `exec sleep` at the end.
    return game + " 2>" + shell_quoted(error_file) + "; exec sleep 60";
}

// --- stopped from outside: kept ---

struct OutsideStop {
    const char* name;
    // Gets the game's own pid, because the test starts the game with `exec` in the pane.
    std::function<void(TmuxSession&, pid_t)> stop;
    int seconds_after_move = 0;  // the countdown's seconds shown after room 2 before the stop
};

// GoogleTest finds this overload by the parameter's type and prints the name in its messages
// instead of the bytes of the struct.
void PrintTo(const OutsideStop& stop, std::ostream* out) {
    *out << stop.name;
}

class StoppedFromOutside : public testing::TestWithParam<OutsideStop> {};

// Plays to room 2, stops the game in the way the parameter gives, checks what is on disk, then
// starts a second game on the same folder and looks for the same room with the countdown carried
// on.
TEST_P(StoppedFromOutside, KeepsTheGameAndTheNextStartGoesOnInItsRoom) {
    // Declared outside the inner block so that the folder outlives the first session and serves
    // the second one.
    StateFolder state;
    int countdown_before = 0;
    {
        TmuxSession session(80, 30, "exec " + game_command({state.environment()}));
        PaneText pane;
        ASSERT_TRUE(begin(session, pane)) << show(pane);
        ASSERT_TRUE(go_north(session, pane)) << show(pane);
        countdown_before = play::countdown_seconds(pane).value_or(-1);
        // With 0 seconds this holds at once. With 1, a countdown that stood at 3500 must reach
        // 3499 before the stop, which gives the write made at the move's turn time to finish.
        ASSERT_TRUE(wait_for(
            session,
            [&](const PaneText& now) {
                return play::countdown_seconds(now).value_or(-1) <=
                       countdown_before - GetParam().seconds_after_move;
            },
            pane))
            << show(pane);
        const pid_t game = session.pane_pid();
        const ProcessNow before = process_now(game);
        // A game that had already ended by itself would otherwise pass for one that stopped very
        // quickly.
        ASSERT_TRUE(before.running);
        // Read before the stop, so the time the stop itself takes, such as ending the tmux server,
        // is part of the figure.
        const auto stopped_at = std::chrono::steady_clock::now();
        GetParam().stop(session, game);
        const auto ending = wait_gone(game, before, stopped_at, 10s);
        ASSERT_TRUE(ending) << "the game still runs";
        std::cout << GetParam().name << ": gone after " << ending->ms << " ms, " << ending->cpu_ms
                  << " ms of CPU time meanwhile\n";
        RecordProperty("gone_after_ms", static_cast<int>(ending->ms));
    }
    const auto kept = state.kept_game();
    ASSERT_TRUE(kept) << state.kept_text().value_or("(no file)");
    EXPECT_EQ(kept->room, 2);
    // Only the owner may read or write the file (0600) or enter its folder (0700).
    EXPECT_EQ(StateFolder::mode_of(state.game_file()), 0600);
    EXPECT_EQ(StateFolder::mode_of(state.game_folder()), 0700);
    EXPECT_TRUE(state.files_starting("game.new-").empty()) << "a write left behind";

    ASSERT_TRUE(test_support::wait_until_countdown_below(*kept, countdown_before));
    TmuxSession again(80, 30, "exec " + game_command({state.environment()}));
    PaneText pane;
    EXPECT_TRUE(test_support::goes_on_in(kRoom2, countdown_before, screen_waits(again, pane), pane))
        << show(pane);
}

// Each row's name becomes part of its test's name, so it must be unique and made of letters,
// digits and underscores. Rows that leave out the last value stop the game as soon as room 2 is
// reached.
const OutsideStop kOutsideStops[] = {
    {"TerminalClosed", [](TmuxSession& session, pid_t) { session.kill_server(); }},
    {"Sighup", [](TmuxSession&, pid_t game) { ::kill(game, SIGHUP); }},
    {"Sigterm", [](TmuxSession&, pid_t game) { ::kill(game, SIGTERM); }},
    // Killed outright: only what was written at the move's turn comes back.
    {"SigkillASecondAfterAMove", [](TmuxSession&, pid_t game) { ::kill(game, SIGKILL); }, 1},
};

INSTANTIATE_TEST_SUITE_P(Terminal, StoppedFromOutside, testing::ValuesIn(kOutsideStops),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts from a game kept in room 3, makes the next read of the terminal fail, and expects a quick
// end with status 0 and the state file left as it was.
TEST(TerminalKeeping, AReadThatFailsEndsAndKeepsTheGameAtOnce) {
    // A background job whose terminal reads fail with EIO (SIGTTIN ignored): the state of a
    // terminal the game may no longer read, which polls as readable for ever.
    StateFolder state;
    state.keep(kept_game_text(3, 60));
    // Taken for its inode number: a new file renamed over the old one would have another, even
    // with the same text in it.
    struct stat kept_before {};
    ASSERT_EQ(::stat(state.game_file().c_str(), &kept_before), 0);
    // `set -m` gives the job a process group of its own, away from the terminal's foreground, and
    // leaves its input on the terminal. Ignored signals stay ignored across exec, so a read fails
    // with EIO instead of stopping the job. The shell waits for the game and then prints its
    // status, which the last check looks for.
    TmuxSession session(80, 30,
                        "ulimit -c 0; set -m; trap '' TTIN TTOU; " +
                            game_command({state.environment()}) +
                            " & wait $!; echo \"status $?\"; exec sleep 60");
    PaneText pane;
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return at_prompt_in(now, kRoom3); }, pane, 15s))
        << show(pane);
    // The pane's process is the shell here, so the game has to be looked up as its child; 0 would
    // mean there is none.
    const pid_t game = game_pid(session);
    ASSERT_GT(game, 0);
    const ProcessNow before = process_now(game);
    const auto typed_at = std::chrono::steady_clock::now();
    session.type("x");  // the game's poll finds it; its read fails
    const auto ending = wait_gone(game, before, typed_at, 10s);
    ASSERT_TRUE(ending) << "the game still runs on a terminal it cannot read";
    std::cout << "read error: gone after " << ending->ms << " ms, " << ending->cpu_ms
              << " ms of CPU time meanwhile\n";
    struct stat kept_after {};
    ASSERT_EQ(::stat(state.game_file().c_str(), &kept_after), 0);
    // Kept as it was read: nothing changed since, so nothing was written over it.
    EXPECT_EQ(kept_after.st_ino, kept_before.st_ino) << "the same game was written again";
    const auto kept = state.kept_game();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->room, 3);
    EXPECT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::any_row_is(now, "status 0"); }, pane))
        << show(pane);
}

TEST(TerminalKeeping, ADeadlineThatPassedMeanwhileGivesGameOver) {
    // Without the library clock_environment gives nothing, and moving the clock would not reach
    // the game.
    if (test_support::FakeTimeOfDay::library().empty()) GTEST_SKIP() << "needs libfaketime";
    test_support::FakeTimeOfDay clock;
    StateFolder state;
    // Both starts use this same environment, so they share one clock and one state folder.
    std::vector<std::string> environment = terminal_test::clock_environment(clock);
    environment.push_back(state.environment());
    {
        TmuxSession session(80, 30, "exec " + game_command(environment));
        PaneText pane;
        ASSERT_TRUE(begin(session, pane)) << show(pane);
        ASSERT_TRUE(go_north(session, pane)) << show(pane);
        ::kill(session.pane_pid(), SIGTERM);
        ASSERT_TRUE(session.wait_dead(10s));
    }
    ASSERT_TRUE(state.kept_game());
    // Moved while no game runs: the second start has to find out from the kept state and the time
    // of day that the deadline is over.
    clock.jump_forward_hours(3);
    TmuxSession again(80, 30, "exec " + game_command(environment));
    PaneText pane;
    ASSERT_TRUE(wait_for(
        again,
        [](const PaneText& now) {
            return play::shows_game_over(game_area(now)) && play::shows_end_prompt(game_area(now));
        },
        pane, 15s))
        << show(pane);
    // Checked on both sides of the key press: the file is still there while the end prompt waits,
    // and gone once the game has ended with status 0.
    EXPECT_TRUE(state.kept_text()) << "forgotten before the end prompt was answered";
    again.send_keys({"Space"});
    EXPECT_EQ(again.wait_dead(10s), 0);
    EXPECT_FALSE(state.kept_text()) << "a game that is over is kept";
}

// --- ended by the player: nothing kept ---

struct PlayerEnd {
    const char* name;
    int room;        // the kept game goes on here (kRoomBeforeAltar: one step from the altar)...
    int begun_ago;   // ...begun this many seconds ago
    bool game_over;  // so long ago that the game comes back to its game-over screen
    std::function<void(TmuxSession&, PaneText&)> end;
    int status;
};

void PrintTo(const PlayerEnd& end, std::ostream* out) {
    *out << end.name;
}

// Not a room number, so the test can tell it from a real one and put room_before_altar() in its
// place.
constexpr int kRoomBeforeAltar = -1;

// The room one step before the altar on the shortest way there.
int room_before_altar() {
    // Follows the walk from the entrance and leaves out its last step: for north, north, east it
    // stops after the second north. Writing the bound as `step + 1 < size()` avoids subtracting
    // from an unsigned size, which would wrap round for an empty walk.
    deepvaults::RoomId room = deepvaults::kEntranceRoom;
    for (std::size_t step = 0; step + 1 < play::kWalkToAltar.size(); ++step) {
        // Only the first letter of a step counts, and whatever is not n, s or e is taken as west.
        const char way = play::kWalkToAltar[step][0];
        const auto direction = way == 'n'   ? deepvaults::Direction::North
                               : way == 's' ? deepvaults::Direction::South
                               : way == 'e' ? deepvaults::Direction::East
                                            : deepvaults::Direction::West;
        // The neighbour is used without a check, so each step of the walk must lead through a
        // passage that exists.
        room = *deepvaults::neighbour_of(room, direction);
    }
    return room;
}

// Types the text and presses Enter only once the prompt shows it whole and in capitals: "use orb"
// must appear as "> USE ORB". A failed ASSERT here leaves this helper only; the calling test goes
// on to its next line.
void typed_command(TmuxSession& session, PaneText& pane, const std::string& text) {
    session.type(text);
    std::string echo = "> ";
    // toupper takes only values that fit an unsigned char (or EOF), so a plain char, which may be
    // negative, is converted first.
    for (const char c : text)
        echo += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(wait_for(
        session, [&](const PaneText& now) { return play::any_row_is(game_area(now), echo); }, pane))
        << show(pane);
    session.send_keys({"Enter"});
}

// Space is sent only when the end prompt is on the screen, so that it answers the prompt and not
// whatever was shown before it.
void answer_end_prompt(TmuxSession& session, PaneText& pane) {
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::shows_end_prompt(game_area(now)); }, pane))
        << show(pane);
    session.send_keys({"Space"});
}

class EndedByThePlayer : public testing::TestWithParam<PlayerEnd> {};

// Puts a kept game in place, waits until the game has come back from it, ends it as a player would
// and expects the file to be gone.
TEST_P(EndedByThePlayer, RemovesTheKeptGame) {
    const PlayerEnd& end = GetParam();
    StateFolder state;
    const int room_number = end.room == kRoomBeforeAltar ? room_before_altar() : end.room;
    // Written before the session starts, since the game looks for a kept game at its start.
    state.keep(kept_game_text(room_number, end.begun_ago));
    // Ctrl+backslash ends the game with SIGQUIT's own action, which would dump a core.
    TmuxSession session(80, 30, "ulimit -c 0; exec " + game_command({state.environment()}));
    PaneText pane;
    const std::string room(deepvaults::room_entry(room_number).name);
    // Which screen proves the game came back depends on its age: one begun 60 seconds ago shows
    // its room at the prompt, one begun three hours ago its game-over screen.
    ASSERT_TRUE(wait_for(
        session,
        [&](const PaneText& now) {
            return end.game_over ? play::shows_game_over(game_area(now))
                                 : at_prompt_in(now, room.c_str());
        },
        pane, 15s))
        << show(pane);
    // Without this check a file lost at the start would let the last check pass for the wrong
    // reason.
    ASSERT_TRUE(state.kept_text()) << "forgotten before the game ended";
    end.end(session, pane);
    EXPECT_EQ(session.wait_dead(10s), end.status);
    EXPECT_FALSE(state.kept_text()) << "kept after the player's own end";
}

// Ends by a signal expect 128 plus its number, which is 130 for Ctrl+C (SIGINT, 2) and 131 for
// Ctrl+backslash (SIGQUIT, 3). The ends that go through the end prompt expect 0.
const PlayerEnd kPlayerEnds[] = {
    {"CtrlC", 2, 60, false, [](TmuxSession& s, PaneText&) { s.send_keys({"C-c"}); }, 128 + SIGINT},
    {"CtrlBackslash", 2, 60, false, [](TmuxSession& s, PaneText&) { s.send_keys({"C-\\"}); },
     128 + SIGQUIT},
    {"Quit", 2, 60, false,
     [](TmuxSession& s, PaneText& pane) {
         typed_command(s, pane, "quit");
         answer_end_prompt(s, pane);
     },
     0},
    {"Victory", kRoomBeforeAltar, 60, false,
     [](TmuxSession& s, PaneText& pane) {
         // The last step of the walk, the one room_before_altar leaves out, so the two together
         // reach the altar.
         typed_command(s, pane, play::kWalkToAltar.back());
         ASSERT_TRUE(wait_for(
             s,
             [](const PaneText& now) {
                 const std::string altar(deepvaults::room_entry(deepvaults::kAltarRoom).name);
                 return at_prompt_in(now, altar.c_str());
             },
             pane))
             << show(pane);
         typed_command(s, pane, "use orb");
         answer_end_prompt(s, pane);
     },
     0},
    {"GameOverAnswered", 2, 3 * 3600, true,
     [](TmuxSession& s, PaneText& pane) { answer_end_prompt(s, pane); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Terminal, EndedByThePlayer, testing::ValuesIn(kPlayerEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a damaged state ---

struct DamagedState {
    const char* name;
    // Written to the state file as it stands, and compared byte for byte with the file that was
    // moved aside.
    std::string text;
};

void PrintTo(const DamagedState& damaged, std::ostream* out) {
    *out << damaged.name;
}

class DamagedKeptGame : public testing::TestWithParam<DamagedState> {};

// The prologue on the screen shows that a new game began instead of the kept one. Ctrl+C then ends
// it, so that its standard error is complete before it is read.
TEST_P(DamagedKeptGame, IsMovedAsideSaidInOneLineAndANewGameBegins) {
    StateFolder state;
    state.keep(GetParam().text);
    // Beside the game's folder and not in it, so it can't be mistaken for one of the game's own
    // files.
    const std::string error_file = state.path() + "/stderr";
    TmuxSession session(80, 30,
                        game_with_error_file(game_command({state.environment()}), error_file));
    PaneText pane;
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::shows_prologue(game_area(now)); }, pane,
        15s))
        << show(pane);
    session.send_keys({"C-c"});
    const std::string line = said(session, error_file);
    const auto aside = state.files_starting("game.damaged-");
    // An ASSERT, because the lines below use the first entry and an empty list has none.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(StateFolder::read(state.game_folder() + "/" + aside[0]), GetParam().text)
        << "the damaged state was changed";
    // The whole of standard error is compared, so one extra line fails the test as much as a wrong
    // one.
    EXPECT_EQ(line, "deepvaults-terminal: the kept game in " + state.game_file() +
                        " was damaged or of another version: moved to " + state.game_folder() +
                        "/" + aside[0] + "; a new game begins.\n");
    EXPECT_FALSE(state.kept_text());
}

// Each case but two is made from a valid text by one change, so that the change alone is what gets
// refused. The searches must find their text: with no match, replace would throw std::out_of_range
// while the tests are still being set up.
std::vector<DamagedState> damaged_states() {
    const std::string good = kept_game_text(2, 60);
    std::string other_version = good;
    other_version.replace(other_version.find(" 1\n"), 3, " 2\n");
    return {
        {"NotAGame", "The quick brown fox\n"},
        {"AnotherVersion", other_version},
        {"CutOff", good.substr(0, good.size() / 2)},
        {"Empty", ""},
        {"RoomThatDoesNotExist", std::string(good).replace(good.find("room 2"), 6, "room 71")},
    };
}

INSTANTIATE_TEST_SUITE_P(Terminal, DamagedKeptGame, testing::ValuesIn(damaged_states()),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening a FIFO to read normally blocks until someone opens it to write, and nobody does here, so
// a plain open would hold the start until the 15 seconds are up.
TEST(TerminalKeeping, AFifoInTheKeptGamesPlaceIsSetAsideAndANewGameBeginsAtOnce) {
    StateFolder state;
    // No game has run in this folder yet, so the test makes it before placing the FIFO.
    std::filesystem::create_directories(state.game_folder());
    ASSERT_EQ(::mkfifo(state.game_file().c_str(), 0600), 0);
    const std::string error_file = state.path() + "/stderr";
    TmuxSession session(80, 30,
                        game_with_error_file(game_command({state.environment()}), error_file));
    PaneText pane;
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::shows_prologue(game_area(now)); }, pane,
        15s))
        << "the start waits on the FIFO" << show(pane);
    session.send_keys({"C-c"});
    const std::string line = said(session, error_file);
    const auto aside = state.files_starting("game.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    struct stat status {};
    // lstat looks at the entry itself without opening it, so the check can't block on the FIFO
    // either.
    ASSERT_EQ(::lstat((state.game_folder() + "/" + aside[0]).c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "not the FIFO that was moved";
    EXPECT_EQ(line, "deepvaults-terminal: " + state.game_file() +
                        " is a FIFO, not a kept game: moved to " + state.game_folder() + "/" +
                        aside[0] + "; a new game begins.\n");
}

// --- two games at once, and --new ---

// A game that keeps its standard error in `error_file` and its exit status in `status_file`.
std::string game_with_status(const std::string& game, const std::string& error_file,
                             const std::string& status_file) {
    // `echo $?` has to come straight after the game, because any command in between would replace
    // the status. A clean end leaves "0" and a newline in the file.
    return game + " 2>" + shell_quoted(error_file) + "; echo $? >" + shell_quoted(status_file) +
           "; exec sleep 60";
}

// The first game runs under a shell that stays, so its message and status can be read after it is
// gone; the second is started with `exec` on the same folder while the first still plays.
TEST(TerminalKeeping, ASecondGameTakesTheFirstOneOverAndGoesOnInItsRoom) {
    StateFolder state;
    const std::string error_file = state.path() + "/stderr";
    const std::string status_file = state.path() + "/status";
    TmuxSession first(
        80, 30, game_with_status(game_command({state.environment()}), error_file, status_file));
    PaneText pane;
    ASSERT_TRUE(begin(first, pane)) << show(pane);
    ASSERT_TRUE(go_north(first, pane)) << show(pane);
    const int countdown_before = play::countdown_seconds(pane).value_or(-1);

    TmuxSession second(80, 30, "exec " + game_command({state.environment()}));
    ASSERT_TRUE(wait_for(
        second, [](const PaneText& now) { return at_prompt_in(now, kRoom2); }, pane, 15s))
        << show(pane);
    const int countdown_after = play::countdown_seconds(pane).value_or(-1);
    // Allows for the time the takeover takes: from 3500 before, anything above 3440 passes. A
    // later reading must then be lower still, which shows that the second game runs and is not
    // just a picture of the first.
    EXPECT_GT(countdown_after, countdown_before - 60) << show(pane);
    EXPECT_TRUE(wait_for(
        second,
        [&](const PaneText& now) {
            return play::countdown_seconds(now).value_or(-1) < countdown_after;
        },
        pane))
        << "the countdown stands still" << show(pane);

    EXPECT_EQ(said(first, error_file),
              "deepvaults-terminal: this game was taken over by a newer connection.\n");
    EXPECT_EQ(said(first, status_file), "0\n");
    // The second one holds the folder now.
    EXPECT_EQ(StateFolder::read(state.game_folder() + "/lock"),
              std::to_string(second.pane_pid()) + "\n");
}

TEST(TerminalKeeping, WithNoTakeoverTheSecondGameIsNotKeptAndSaysSo) {
    StateFolder state;
    TmuxSession first(80, 30, "exec " + game_command({state.environment()}));
    PaneText pane;
    ASSERT_TRUE(begin(first, pane)) << show(pane);
    // The file must be there before the second game starts, since the test later reads it to see
    // whose room it holds.
    ASSERT_TRUE(state.wait_for_kept_room(1)) << "the first game's first turn was not written";

    const std::string error_file = state.path() + "/stderr";
    TmuxSession second(
        80, 30,
        game_with_error_file(game_command({state.environment()}, {"--no-takeover"}), error_file));
    ASSERT_TRUE(begin(second, pane)) << show(pane);
    ASSERT_TRUE(go_north(second, pane)) << show(pane);
    // A hang-up ends it with status 0, so the shell adds no line of its own to the file.
    ::kill(game_pid(second), SIGHUP);
    EXPECT_EQ(said(second, error_file), "deepvaults-terminal: another game keeps its state in " +
                                            state.game_folder() + ": this game is not kept.\n");
    // The two games stand in different rooms, the first in 1 and the second in 2, so the room
    // number tells which of them wrote the file.
    const auto kept_meanwhile = state.kept_game();
    ASSERT_TRUE(kept_meanwhile);
    EXPECT_EQ(kept_meanwhile->room, 1) << "the second game was kept";

    ::kill(first.pane_pid(), SIGTERM);
    ASSERT_TRUE(first.wait_dead(10s));
    // Read again after the first game has ended: it must still be able to keep its own game after
    // the second one has come and gone.
    const auto kept = state.kept_game();
    ASSERT_TRUE(kept) << "the first game was not kept";
    EXPECT_EQ(kept->room, 1);
}

// The kept game stands in room 3 and the new one goes to room 2. The file must stay the same to
// the byte, and a start without --new must come back to room 3.
TEST(TerminalKeeping, NewLeavesAKeptGameWhereItIsAndIsNotKeptItself) {
    StateFolder state;
    const std::string kept_before = kept_game_text(3, 60);
    state.keep(kept_before);
    const std::string error_file = state.path() + "/stderr";
    {
        TmuxSession session(
            80, 30,
            game_with_error_file(game_command({state.environment()}, {"--new"}), error_file));
        PaneText pane;
        ASSERT_TRUE(begin(session, pane)) << show(pane);
        ASSERT_TRUE(go_north(session, pane)) << show(pane);
        ::kill(game_pid(session), SIGHUP);
        EXPECT_EQ(said(session, error_file),
                  "deepvaults-terminal: a game is kept in " + state.game_file() +
                      " for the next start without --new: this game is not "
                      "kept.\n");
    }
    EXPECT_EQ(state.kept_text(), kept_before);
    TmuxSession again(80, 30, "exec " + game_command({state.environment()}));
    PaneText pane;
    EXPECT_TRUE(wait_for(
        again, [](const PaneText& now) { return at_prompt_in(now, kRoom3); }, pane, 15s))
        << show(pane);
}

TEST(TerminalKeeping, NewWithNothingKeptKeepsInTheStateDirGiven) {
    StateFolder state;
    const std::string folder = state.path() + "/given/games";
    // With XDG_STATE_HOME removed and a HOME that does not exist, the folder given with
    // --state-dir is the one usable place left to keep the game.
    TmuxSession session(80, 30,
                        "exec " + game_command({"-XDG_STATE_HOME", "HOME=/nonexistent"},
                                               {"--new", "--state-dir", folder}));
    PaneText pane;
    ASSERT_TRUE(begin(session, pane)) << show(pane);
    ASSERT_TRUE(go_north(session, pane)) << show(pane);
    ::kill(session.pane_pid(), SIGTERM);
    ASSERT_TRUE(session.wait_dead(10s));
    const auto text = StateFolder::read(folder + "/game");
    ASSERT_TRUE(text);
    // Parsed here directly, because the file lies in the folder the test named and not in the
    // StateFolder's usual place.
    const auto kept = deepvaults::parse_saved_game(*text);
    ASSERT_TRUE(kept) << *text;
    EXPECT_EQ(kept->room, 2);
    // Neither level of the path existed before, so both were made by the game and both must be
    // closed to other users.
    EXPECT_EQ(StateFolder::mode_of(state.path() + "/given"), 0700);
    EXPECT_EQ(StateFolder::mode_of(folder), 0700);
}

}  // namespace
