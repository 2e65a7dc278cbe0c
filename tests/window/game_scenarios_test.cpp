// The real game in its window: its caption and icons, closing it on the prologue, and running
// without a display. The play scenarios (tests/play/) play whole games in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "game_window.h"
#include "text_rows.h"

namespace {

using namespace std::chrono_literals;
using test_support::padded;
using window_test::GameWindow;
using window_test::ScreenText;
using window_test::show;

constexpr char kHeadingBar[] =
    "__Prologue_____________________________________________________________________";
constexpr char kBeginPrompt[] =
    " Press 'Enter' to Begin Your Descent into the Deepvaults of Morrowgrim.        ";

// The row count is checked first, so a short or empty reading gives false before rows 4 and 24 are
// indexed.
bool shows_prologue(const ScreenText& text) {
    return text.size() == 30 && text[4] == padded(kHeadingBar) && text[24] == padded(kBeginPrompt);
}

// Starts the game and waits for the prologue.
class GameWindowTest : public ::testing::Test {
  protected:
    void start_on_prologue() {
        // `start` returns once the window has its caption, which says nothing about its picture,
        // so the prologue is then polled for.
        game_.start();
        ASSERT_TRUE(game_.wait_for_screen(shows_prologue)) << show(game_.last_text());
    }

    GameWindow game_;
};

TEST_F(GameWindowTest, WindowHasTheCaptionAndALargeAndSmallIcon) {
    game_.start();
    EXPECT_EQ(game_.caption(), "Deepvaults Of Morrowgrim - v1.0");
    EXPECT_EQ(game_.x().window_size(game_.window()), std::make_pair(640, 480));
    std::vector<window_test::WindowIcon> icons;
    // The icons may be set after the window appears, so an empty list means "not yet". After 200
    // empty readings, 10 ms apart, the comparison below fails on an empty list.
    for (int attempt = 0; attempt < 200 && icons.empty(); ++attempt) {
        icons = game_.icons();
        if (icons.empty()) std::this_thread::sleep_for(10ms);
    }
    std::vector<std::pair<int, int>> sizes;
    for (const auto& icon : icons) sizes.emplace_back(icon.width, icon.height);
    // The order counts too: the 32-pixel icon must come before the 16-pixel one.
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{32, 32}, {16, 16}}));
}

TEST_F(GameWindowTest, ClosingTheWindowOnThePrologueEndsTheGameAtOnce) {
    start_on_prologue();
    game_.close();
    const auto status = game_.wait_exit(10s);
    ASSERT_TRUE(status) << "the game still runs after its window was closed";
    // `code` is an exit code only when `exited` is true; otherwise it holds the signal that ended
    // the game.
    EXPECT_TRUE(status->exited && status->code == 0) << describe(*status);
    std::cout << "close to exit: " << game_.close_to_exit().count() << " ms\n";
    RecordProperty("close_to_exit_ms", static_cast<int>(game_.close_to_exit().count()));
}

TEST(GameLosingItsDisplay, EndsWithAnErrorAndNoCrash) {
    window_test::XvfbServer server;  // its own, to shut down under the game
    GameWindow game(server);
    game.start();
    ASSERT_TRUE(game.wait_for_screen(shows_prologue)) << show(game.last_text());
    // The test's own X client lets go first, because the server that stops next is the one it is
    // connected to.
    game.x().abandon();
    server.stop();
    const auto status = game.wait_exit(10s);
    ASSERT_TRUE(status) << "the game outlived its display";
    // A game killed by a signal has `exited` false, so a crash fails here even though its code is
    // not 0.
    EXPECT_TRUE(status->exited && status->code != 0) << describe(*status);
}

TEST(GameWithoutDisplay, PrintsOneLineAndExitsWithAnError) {
    // "-DISPLAY" removes the variable, while ":9999" names a display that is not expected to
    // exist, so both a missing and a failing connection are tried.
    for (const std::string unset_or_unreachable : {"-DISPLAY", "DISPLAY=:9999"}) {
        SCOPED_TRACE(unset_or_unreachable);
        const auto result = window_test::run_command({window_test::game_program()}, 20s,
                                                     {unset_or_unreachable, "-XAUTHORITY"});
        ASSERT_FALSE(result.timed_out) << result.output;
        EXPECT_TRUE(result.status.exited) << describe(result.status);
        EXPECT_NE(result.status.code, 0);
        // Newlines are counted, so the message must also end with one: unterminated text would
        // count 0.
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        EXPECT_NE(result.output.find("needs a graphical display"), std::string::npos)
            << result.output;
    }
}

}  // namespace
