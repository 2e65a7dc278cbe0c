// deepvaults-terminal --screen-reader: nothing is written while the player thinks, and a change
// of the countdown's minutes writes the countdown and nothing else. The pane's output is taken
// byte for byte with tmux's pipe-pane; the time of day is faked with libfaketime.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fake_time_of_day.h"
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

// The cells a stretch of terminal output writes characters into (1-based row and column),
// following its cursor moves; `problem` names the first thing in it that is neither a cursor
// move nor a character (an erase, a scroll...), or a character written before the cursor's
// place was known.
struct CellWrites {
    std::vector<std::pair<int, int>> cells;
    std::string problem;
};

CellWrites cells_written(const std::string& bytes) {
    CellWrites writes;
    int row = 0;
    int column = 0;
    bool known = false;
    std::size_t at = 0;
    const auto fail = [&](const std::string& what) {
        if (writes.problem.empty()) writes.problem = what + " at byte " + std::to_string(at);
    };
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte == 0x1b && at + 1 < bytes.size() && bytes[at + 1] == '[') {
            std::size_t end = at + 2;
            while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x40) ++end;
            if (end == bytes.size()) {
                fail("a cut sequence");
                break;
            }
            const std::string parameters = bytes.substr(at + 2, end - at - 2);
            const char final = bytes[end];
            std::vector<int> numbers;
            std::istringstream in(parameters);
            for (std::string number; std::getline(in, number, ';');)
                numbers.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
            const auto number = [&](std::size_t index) {
                return index < numbers.size() && numbers[index] > 0 ? numbers[index] : 1;
            };
            switch (final) {
                case 'H':
                case 'f':
                    row = number(0);
                    column = number(1);
                    known = true;
                    break;
                case 'A':
                    row -= number(0);
                    break;
                case 'B':
                    row += number(0);
                    break;
                case 'C':
                    column += number(0);
                    break;
                case 'D':
                    column -= number(0);
                    break;
                case 'G':
                case '`':
                    column = number(0);
                    break;
                case 'd':
                    row = number(0);
                    break;
                case 'm':
                    break;  // colours and attributes write nothing
                default:
                    if (!parameters.starts_with("?25")) fail("CSI " + parameters + final);
            }
            at = end + 1;
            continue;
        }
        if (byte == '\r') {
            column = 1;
        } else if (byte == '\b') {
            --column;
        } else if (byte == '\n') {
            ++row;
        } else if (byte < 0x20 || byte == 0x7f) {
            fail("control byte " + std::to_string(byte));
        } else if ((byte & 0xC0) != 0x80) {  // a character's first byte: one cell
            if (!known) fail("a character before any cursor move");
            writes.cells.emplace_back(row, column++);
        }
        ++at;
    }
    return writes;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string shown_countdown(const PaneText& pane) {
    return play::countdown(game_area(pane));
}

bool countdown_minutes_are(const PaneText& pane, const std::string& minutes) {
    // " [  mmmm:ss  ]": the minutes right-aligned before the colon.
    const std::string field = shown_countdown(pane);
    return !field.empty() && field.substr(4, 4) == std::string(4 - minutes.size(), ' ') + minutes;
}

TEST(TerminalScreenReader, WritesNothingWhileThePlayerThinksAndOnlyTheCountdownEachMinute) {
    if (test_support::FakeTimeOfDay::library().empty()) GTEST_SKIP() << "libfaketime is missing";
    test_support::FakeTimeOfDay clock;
    TmuxSession session(
        80, 30,
        "exec " + terminal_test::game_command(terminal_test::clock_environment(clock),
                                              {"--screen-reader"}));
    PaneText pane;
    ASSERT_TRUE(terminal_test::begin(session, pane)) << show(pane);
    // The countdown leaves its 120 minutes within the first second: written as they change.
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return countdown_minutes_are(now, "119"); }, pane))
        << show(pane);

    char pattern[] = "/tmp/deepvaults-output-XXXXXX";
    const int descriptor = mkstemp(pattern);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
    const std::string output = pattern;
    session.pipe_output_to(output);
    // The pipe runs once what a typed letter writes has come through it.
    session.type("n");
    ASSERT_TRUE(wait_for(
        session,
        [&](const PaneText& now) {
            return play::any_row_is(game_area(now), "> N") && file_bytes(output).ends_with("N");
        },
        pane))
        << show(pane) << "piped: " << file_bytes(output);
    const std::string held = shown_countdown(pane);
    const std::size_t before = file_bytes(output).size();

    std::this_thread::sleep_for(15s);
    EXPECT_EQ(file_bytes(output).substr(before), "") << "written in 15 s at the prompt";
    pane = session.capture();
    EXPECT_EQ(shown_countdown(pane), held) << show(pane);

    // An hour later by the time of day: the minutes change, and only the countdown is written.
    clock.jump_forward_hours(1);
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return countdown_minutes_are(now, "59"); }, pane))
        << show(pane);
    const std::string minute_change = file_bytes(output).substr(before);
    const CellWrites writes = cells_written(minute_change);
    EXPECT_EQ(writes.problem, "") << minute_change;
    EXPECT_FALSE(writes.cells.empty());
    for (const auto& [row, column] : writes.cells) {
        EXPECT_TRUE(row == 2 && column >= 32 && column <= 45)
            << "written at row " << row << ", column " << column << ": " << minute_change;
    }
    EXPECT_EQ(session.cursor(), std::make_pair(3, 23)) << "back after the typed N";

    // A new screen is drawn whole, and the countdown with it as it stands now.
    const std::string held_again = shown_countdown(pane);
    std::this_thread::sleep_for(2s);
    session.send_keys({"BSpace"});
    session.type("i");
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::any_row_is(game_area(now), "> I"); }, pane))
        << show(pane);
    session.send_keys({"Enter"});
    ASSERT_TRUE(wait_for(
        session,
        [](const PaneText& now) { return play::row_is(game_area(now), 1, "INVENTORY..."); }, pane))
        << show(pane);
    session.send_keys({"Space"});
    ASSERT_TRUE(wait_for(session, terminal_test::at_prompt, pane)) << show(pane);
    EXPECT_TRUE(countdown_minutes_are(pane, "59")) << show(pane);
    EXPECT_NE(shown_countdown(pane), held_again) << "the countdown of before the inventory";
    session.stop_piping();
    std::remove(output.c_str());
}

}  // namespace
