// The terminal game under abuse: a storm of size changes, and a flood of random bytes on its
// input. It stays whole, plays on, and gives the terminal back.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pane_waits.h"
#include "screen_checks.h"
#include "terminal_game.h"
#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using terminal_test::game_area;
using terminal_test::PaneText;
using terminal_test::show;
using terminal_test::TmuxSession;
using terminal_test::wait_for;

// The bytes a process has read so far, from any file (/proc's rchar), or -1 once it has gone.
long long bytes_read(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    for (std::string field; in >> field;) {
        long long count = 0;
        if (!(in >> count)) break;
        if (field == "rchar:") return count;
    }
    return -1;
}

// Waits until the process has read `count` bytes more than `before`, or has gone; false after
// `timeout`.
bool wait_until_read(int pid, long long before, long long count,
                     std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const long long now = bytes_read(pid);
        if (now < 0 || now - before >= count) return true;
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(20ms);
    }
}

TEST(TerminalAbuse, AHundredResizesInTenSecondsLeaveTheGameWholeAndPlaying) {
    TmuxSession session(80, 30, "exec " + terminal_test::game_command());
    PaneText pane;
    ASSERT_TRUE(terminal_test::begin(session, pane)) << show(pane);
    const play::ScreenText before = game_area(pane);

    std::mt19937 random(22);
    std::uniform_int_distribution<int> columns(60, 200);
    std::uniform_int_distribution<int> rows(20, 60);
    const auto start = std::chrono::steady_clock::now();
    for (int resize = 0; resize < 100; ++resize) {
        // The extremes first, then anything between them.
        if (resize == 0) {
            session.resize(60, 20);
        } else if (resize == 1) {
            session.resize(200, 60);
        } else {
            session.resize(columns(random), rows(random));
        }
        std::this_thread::sleep_until(start + (resize + 1) * 100ms);
    }
    session.resize(80, 30);

    // The same screen as before, but for the countdown, which has gone on.
    ASSERT_TRUE(wait_for(
        session,
        [&](const PaneText& now) {
            play::ScreenText shown = game_area(now);
            if (now.size() != 30 || !terminal_test::at_prompt(now)) return false;
            shown[1] = before[1];
            return shown == before;
        },
        pane))
        << show(pane);
    EXPECT_NE(play::countdown(game_area(pane)), play::countdown(before));
    // And it still plays: north, out of the entrance hall.
    session.type("n");
    session.send_keys({"Enter"});
    EXPECT_TRUE(wait_for(
        session,
        [](const PaneText& now) {
            return play::at_empty_prompt(game_area(now)) &&
                   !play::shows_room(game_area(now), "Narrow Entrance Hall");
        },
        pane))
        << show(pane);
}

TEST(TerminalAbuse, SixtyFourKilobytesOfRandomInputAndTheTerminalComesBack) {
    TmuxSession session(80, 30, terminal_test::game_from_a_shell(terminal_test::game_command()));
    PaneText pane;
    ASSERT_TRUE(terminal_test::begin(session, pane)) << show(pane);
    const int game = terminal_test::game_pid(session);
    ASSERT_GT(game, 0);

    // Every byte but the three that raise signals (Ctrl+C, Ctrl+Z, Ctrl+\): those end or stop
    // the game, which the ending tests cover. Nor Q and E: half the flood's lines hold a Q,
    // and the keys a full queue drops can leave one as "Q", "QUIT", "END" or "EXIT", which
    // rightly ends the game. Which keys drop depends on timing, so such an end comes rarely.
    std::mt19937 random(22);
    std::uniform_int_distribution<int> any_byte(0, 255);
    std::string bytes;
    while (bytes.size() < 65536) {
        const int byte = any_byte(random);
        if (byte == 0x03 || byte == 0x1a || byte == 0x1c) continue;
        if (byte == 'Q' || byte == 'q' || byte == 'E' || byte == 'e') continue;
        bytes += static_cast<char>(byte);
    }
    const long long read_before = bytes_read(game);
    ASSERT_GE(read_before, 0);
    session.paste(bytes);

    // The game took it all and runs on, and Ctrl+C still ends it.
    ASSERT_TRUE(wait_until_read(game, read_before, static_cast<long long>(bytes.size()), 60s))
        << "the flood not read after a minute" << show(session.capture());
    EXPECT_EQ(::kill(game, 0), 0) << "the game ended under the flood" << show(session.capture());
    session.send_keys({"C-c"});
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::any_row_is(now, "status 130"); }, pane,
        15s))
        << show(pane);
    EXPECT_TRUE(play::any_row_is(pane, "modes as before")) << show(pane);
    EXPECT_EQ(session.modes(), terminal_test::PaneModes{})
        << "alternate screen, cursor or keypad modes left on";
}

}  // namespace
