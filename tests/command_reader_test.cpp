#include "game/command_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "game/countdown.h"
#include "game/start_up.h"
#include "game_driver.h"
#include "screen/key_codes.h"

namespace {

using test_support::GameDriver;

constexpr std::int64_t kNoon = 12 * 3'600'000LL;
const std::string kGameOverPrompt =
    " Press 'Enter' to Begin Your Descent back into reality.                       ";

// A reader at a prompt on `prompt_row`, with 120 minutes left from noon.
class CommandReader : public testing::Test {
  protected:
    void SetUp() override {
        driver.s.screen.open_screen();
        deepvaults::set_time_allowance(driver.state);
        deepvaults::start_countdown(driver.state, driver.s.screen);
    }

    std::string read_at_row(int prompt_row) {
        auto& screen = driver.s.screen;
        screen.clear_screen();
        screen.locate(1, 1);
        for (int row = 1; row < prompt_row; ++row) screen.print_line("row " + std::to_string(row));
        screen.print_text("> ");
        std::string result = "(no result)";
        status = driver.run([&] { result = deepvaults::read_command(driver.state, screen); });
        return result;
    }

    GameDriver driver;
    GameDriver::End status = GameDriver::End::closed;
};

TEST_F(CommandReader, EchoesInCapitalsAndIgnoresDigitsAndPunctuation) {
    driver.type("go n1?or").snapshot().command("th");
    EXPECT_EQ(read_at_row(24), "GO NORTH");
    EXPECT_EQ(status, GameDriver::End::returned);
    ASSERT_EQ(driver.snapshots.size(), 1u);
    EXPECT_EQ(driver.snapshots[0].frame[23].substr(0, 12), "> GO NOR    ");
}

TEST_F(CommandReader, EnterOnAnEmptyLineGivesTheEmptyText) {
    driver.command("");
    EXPECT_EQ(read_at_row(24), "");
}

TEST_F(CommandReader, BackspaceEditsTheTextButNeverThePrompt) {
    driver.type("\b\b\bab\bc").snapshot().command("");
    EXPECT_EQ(read_at_row(24), "AC");
    EXPECT_EQ(driver.snapshots[0].frame[23].substr(0, 5), "> AC ");
}

// The terminal's line mode says the time left when Tab is pressed at the prompt, and passes the
// key on: the reader must take it as no part of the command.
TEST_F(CommandReader, TabChangesNothingInTheTypedText) {
    driver.type("n\to\t\tr").snapshot().command("\tth");
    EXPECT_EQ(read_at_row(24), "NORTH");
    EXPECT_EQ(status, GameDriver::End::returned);
    ASSERT_EQ(driver.snapshots.size(), 1u);
    EXPECT_EQ(driver.snapshots[0].frame[23].substr(0, 6), "> NOR ");
}

TEST_F(CommandReader, KeysTypedBeforeThePromptNeverArrive) {
    driver.s.tap('x');
    driver.s.tap('\r');
    driver.command("w");
    EXPECT_EQ(read_at_row(24), "W");
}

TEST_F(CommandReader, ALetterAndEnterInOnePassAreBothHandled) {
    driver.then([](GameDriver& d) {
        d.s.press('n', "n");
        d.s.press(13, "\r");
    });
    EXPECT_EQ(read_at_row(24), "N");
}

TEST_F(CommandReader, StateOnReturn) {
    driver.command("abc");
    EXPECT_EQ(read_at_row(24), "ABC");
    EXPECT_TRUE(driver.s.screen.automatic_presentation());
    EXPECT_EQ(driver.s.screen.cursor_row(), 3);
    EXPECT_EQ(driver.s.screen.cursor_column(), 1);
    // The keys typed during the call still wait in the typed-key queue, Enter included.
    EXPECT_EQ(driver.s.screen.read_key(), "a");
    const auto frame = driver.frame_text_or_page();
    EXPECT_EQ(frame[23].substr(0, 6), "> ABC ");
}

TEST_F(CommandReader, CountdownStartsAtTheFullAllowanceAndTicks) {
    driver.step_gap_ms = 0;  // the first snapshot comes in the first pass
    driver.snapshot().wait_ms(1000).snapshot().command("");
    read_at_row(24);
    ASSERT_EQ(driver.snapshots.size(), 2u);
    EXPECT_EQ(driver.snapshots[0].frame[1].substr(31, 14), " [   120: 0  ]");
    EXPECT_EQ(driver.snapshots[1].frame[1].substr(31, 14), " [   119:59  ]");
}

TEST(Countdown, RoundsTheRemainingTimeToTheNearestSecond) {
    struct Case {
        double remaining;
        const char* shown;
    };
    const Case cases[] = {
        {7200.0, " [   120: 0  ]"}, {7199.6, " [   120: 0  ]"}, {7199.4, " [   119:59  ]"},
        {7199.5, " [   120: 0  ]"},  // a half goes to the even neighbour
        {7198.5, " [   119:58  ]"}, {65.0, " [     1: 5  ]"},   {0.4, " [     0: 0  ]"},
        {-0.4, " [     0: 0  ]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(deepvaults::countdown_text(c.remaining), c.shown) << c.remaining;
}

// Whatever a clock or a kept deadline says, the time left the front ends are told is an int.
TEST(Countdown, WholeSecondsLeftStayWithinAnInt) {
    constexpr int kMost = std::numeric_limits<int>::max();
    const struct {
        double remaining;
        int seconds;
    } cases[] = {{7200, 7200},   {0.5, 0},       {1.5, 2},    {-3, 0},
                 {3.5e9, kMost}, {1e300, kMost}, {-1e300, 0}, {std::nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(deepvaults::whole_seconds_left(c.remaining), c.seconds) << c.remaining;
    EXPECT_EQ(deepvaults::countdown_text(1e300).substr(0, 5), " [  %");
}

TEST_F(CommandReader, LongTextJumpsBelowThePrompt) {
    driver.type(std::string(79, 'k')).snapshot().command("");
    EXPECT_EQ(read_at_row(20), std::string(79, 'K'));
    const auto& frame = driver.snapshots[0].frame;
    EXPECT_EQ(frame[19], "> " + std::string(78, ' '));
    EXPECT_EQ(frame[20].substr(0, 80), std::string(79, 'K') + " ");
}

TEST_F(CommandReader, PromptOnRow29ShiftsThePictureUpByOneRowOnly) {
    driver.type("east").snapshot().wait_ms(5000).type(std::string(60, 'x')).snapshot();
    driver.wait_ms(20000).snapshot().command("");
    read_at_row(29);
    for (const auto& shot : driver.snapshots) {
        EXPECT_EQ(shot.frame[0].substr(0, 6), "row 2 ");
        EXPECT_EQ(shot.frame[1].substr(31, 4), " [  ");  // the countdown keeps row 2
        EXPECT_EQ(shot.frame[26].substr(0, 7), "row 28 ");
        EXPECT_EQ(shot.frame[28], std::string(80, ' '));
        EXPECT_EQ(shot.frame[29], std::string(80, ' '));
    }
    EXPECT_EQ(driver.snapshots[0].frame[27].substr(0, 7), "> EAST ");
    EXPECT_EQ(driver.snapshots[2].frame[27].substr(0, 67), "> EAST" + std::string(60, 'X') + " ");
}

// Time is up when nothing is left: at zero remaining seconds, not only below.
TEST_F(CommandReader, NoTimeLeftAtAllIsGameOver) {
    driver.state.deadline = driver.s.screen.clock_seconds(deepvaults::kClockPrecision);
    driver.then([](GameDriver& d) { d.snapshots.push_back({d.s.page_text(), {}, 0, true}); });
    driver.type("z");
    EXPECT_EQ(read_at_row(24), "(no result)");
    EXPECT_EQ(status, GameDriver::End::prompt);
    EXPECT_EQ(driver.snapshots.at(0).page[0].substr(0, 11), "__Game Over");
}

TEST_F(CommandReader, DeadlinePassedMeansGameOverBeforeAnyKeyIsDrawn) {
    driver.state.deadline = driver.s.screen.clock_seconds(deepvaults::kClockPrecision) - 1;
    driver.s.tap('q');
    driver.then([](GameDriver& d) {
        // Nothing typed before the end prompt counts; the game-over screen is already up.
        d.snapshots.push_back({d.s.page_text(), d.s.frame_text(), 0, true});
    });
    driver.type("z");
    EXPECT_EQ(read_at_row(24), "(no result)");
    EXPECT_EQ(status, GameDriver::End::prompt);
    const auto& shot = driver.snapshots.at(0);
    EXPECT_EQ(shot.frame[0].substr(0, 11), "__Game Over");
    EXPECT_EQ(shot.frame[17], kGameOverPrompt + "  ");
    EXPECT_EQ(shot.page[29].substr(0, 25), "Press any key to continue");
    // The game-over screen shows complete, never half drawn: once as the reader's last frame,
    // then with the end prompt under it.
    std::vector<std::string> last_rows;
    for (const auto& frame : driver.s.front_end.frames()) {
        const auto text = screen::page_text(frame.cells);
        if (text[0].substr(0, 11) != "__Game Over") continue;
        EXPECT_EQ(text[17], kGameOverPrompt + "  ");
        last_rows.push_back(text[29].substr(0, 25));
    }
    EXPECT_EQ(last_rows,
              (std::vector<std::string>{std::string(25, ' '), "Press any key to continue"}));
}

// Beside the cells the reader tells the front ends, once per change, the line as typed and
// the time left; and when it starts and stops reading a command.
TEST_F(CommandReader, TellsEachChangeOfTheTypedLineAndTheTimeLeftOnce) {
    using Call = screen::Said::Call;
    driver.step_gap_ms = 100;
    driver.type("ab").wait_ms(2000).type("\b").command("");
    EXPECT_EQ(read_at_row(24), "A");
    const auto& front_end = driver.s.front_end;
    EXPECT_EQ(front_end.texts_said(Call::typed_line),
              (std::vector<std::string>{"", "A", "AB", "A"}));
    EXPECT_EQ(front_end.numbers_said(Call::reading_command), (std::vector<int>{1, 0}));
    ASSERT_FALSE(front_end.said().empty());
    EXPECT_EQ(front_end.said().front().call, Call::reading_command);
    EXPECT_EQ(front_end.said().back().call, Call::reading_command);
    const std::vector<int> seconds = front_end.numbers_said(Call::time_left);
    ASSERT_GE(seconds.size(), 3u);
    EXPECT_EQ(seconds.front(), 7200);
    for (std::size_t i = 1; i < seconds.size(); ++i) EXPECT_EQ(seconds[i], seconds[i - 1] - 1);
}

// A reader from a prompt with `seconds_left` on the countdown, on the screen `driver` opened
// for its game; the script's own steps as the driver has them.
void read_with_time_left(GameDriver& driver, int seconds_left) {
    auto& screen = driver.s.screen;
    driver.state.deadline = screen.clock_seconds(deepvaults::kClockPrecision) + seconds_left;
    screen.clear_screen();
    screen.print_text("> ");
    driver.run([&] { deepvaults::read_command(driver.state, screen); });
}

GameDriver& opened(GameDriver& driver) {
    driver.s.screen.open_screen();
    deepvaults::set_time_allowance(driver.state);
    deepvaults::start_countdown(driver.state, driver.s.screen);
    return driver;
}

// The time left said by itself: each threshold on its own, said once, right after the time
// left that reached it; a time left that started at or below one reached nothing.
TEST(CommandReaderTime, SaysEachThresholdAsTheTimeLeftReachesIt) {
    using Call = screen::Said::Call;
    struct Case {
        int seconds_left;
        std::vector<int> thresholds;
    };
    const Case cases[] = {
        {5401, {90}}, {3601, {60}}, {1801, {30}}, {901, {15}}, {601, {10}},
        {301, {5}},   {121, {2}},   {61, {1}},    {900, {}},   {5400, {}},
    };
    for (const Case& c : cases) {
        GameDriver driver;
        opened(driver).wait_ms(1000).command("");
        read_with_time_left(driver, c.seconds_left);
        const auto& front_end = driver.s.front_end;
        const std::vector<int> seconds = front_end.numbers_said(Call::time_left);
        ASSERT_GE(seconds.size(), 2u) << c.seconds_left;
        EXPECT_EQ(seconds[1], c.seconds_left - 1) << "the second ticked";
        EXPECT_EQ(front_end.numbers_said(Call::time_threshold), c.thresholds) << c.seconds_left;
        const auto& said = front_end.said();
        for (std::size_t i = 0; i < said.size(); ++i) {
            if (said[i].call != Call::time_threshold) continue;
            ASSERT_GT(i, 0u);
            EXPECT_EQ(said[i - 1].call, Call::time_left);
            EXPECT_EQ(said[i - 1].number, said[i].number * 60) << "reached, and said at once";
        }
    }
}

// Between two commands (a help screen up for twenty minutes) the time left passed 30 and 15
// minutes unseen: the lower is said, once. Then more time left (a new game's countdown) reaches
// nothing, and the countdown from there reaches its thresholds again.
TEST(CommandReaderTime, SaysTheLowestThresholdPassedUnseenAndStartsAfreshWithMoreTime) {
    using Call = screen::Said::Call;
    GameDriver driver;
    opened(driver).command("");
    read_with_time_left(driver, 2000);
    driver.s.clock.advance_ms(1'200'000);
    driver.command("");
    driver.run([&] { deepvaults::read_command(driver.state, driver.s.screen); });
    const auto& front_end = driver.s.front_end;
    ASSERT_LE(front_end.numbers_said(Call::time_left).back(), 800);
    EXPECT_EQ(front_end.numbers_said(Call::time_threshold), std::vector<int>{15});

    driver.wait_ms(1000).command("");
    read_with_time_left(driver, 5401);
    ASSERT_LE(front_end.numbers_said(Call::time_left).back(), 5400);
    EXPECT_EQ(front_end.numbers_said(Call::time_threshold), (std::vector<int>{15, 90}));
}

// The keys the command line takes: letters (in capitals) and Space, with Backspace to delete;
// every other key is ignored. Each accepted range is checked at both ends and just outside.
struct LineKey {
    int code;
    const char* line;  // the line after "x", this key and Enter
};

void PrintTo(const LineKey& key, std::ostream* out) {
    *out << "key code " << key.code;
}

class LineKeys : public CommandReader, public testing::WithParamInterface<LineKey> {};

TEST_P(LineKeys, TakesLettersAndSpaceOnly) {
    const LineKey key = GetParam();
    driver.type("x").press(key.code, std::string(1, static_cast<char>(key.code)));
    driver.press(-key.code).command("");
    EXPECT_EQ(read_at_row(24), key.line);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, LineKeys,
                         testing::Values(LineKey{'A', "XA"}, LineKey{'Z', "XZ"}, LineKey{'a', "XA"},
                                         LineKey{'z', "XZ"}, LineKey{' ', "X "}, LineKey{'@', "X"},
                                         LineKey{'[', "X"}, LineKey{'`', "X"}, LineKey{'{', "X"},
                                         LineKey{31, "X"}, LineKey{33, "X"},
                                         LineKey{screen::key_code::kBackspace, ""}),
                         [](const testing::TestParamInfo<LineKey>& info) {
                             return "Code" + std::to_string(info.param.code);
                         });

// The input cursor a terminal shows sits after the typed text while a command is typed (also
// in the altar room, where the picture moves up a row), and goes back to the game's cursor
// when the line is done.
class InputCursor : public CommandReader, public testing::WithParamInterface<int> {};

TEST_P(InputCursor, FollowsTheTypedText) {
    const int prompt_row = GetParam();
    const int shown_row = prompt_row == 29 ? 28 : prompt_row;
    std::vector<screen::CellPosition> seen;
    const auto look = [&](GameDriver& d) { seen.push_back(d.s.front_end.frames().back().cursor); };
    driver.then(look).type("ab").then(look).type("\b").then(look).command("");
    read_at_row(prompt_row);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (screen::CellPosition{shown_row, 3}));
    EXPECT_EQ(seen[1], (screen::CellPosition{shown_row, 5}));
    EXPECT_EQ(seen[2], (screen::CellPosition{shown_row, 4}));
    EXPECT_EQ(driver.s.screen.frame_cursor(), (screen::CellPosition{3, 1}))
        << "after Enter the game's own cursor again";
}

INSTANTIATE_TEST_SUITE_P(PromptRows, InputCursor, testing::Values(24, 29));

}  // namespace
