// Keys of the desktop game that Windows hands over differently from X: the Pause key, Alt+Enter
// (full screen, never reaching the game), Ctrl with Backspace, Space and Enter, a held key
// repeating, and Shift, Ctrl or Alt alone, which type nothing (Alt alone opens a window's menu
// on Windows).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "play_steps.h"
#include "window_geometry.h"
#include "wine_game.h"

namespace {

using namespace std::chrono_literals;
using window_test::GameWindow;
using window_test::ScreenText;
using window_test::show;
namespace play = window_test::play;
using play::typed_after_prompt;

// The screen of the test's Xvfb, and of the desktop's (wine_prefix.sh), whose size full screen
// takes.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

auto shows_typed(const std::string& typed) {
    return [typed](const ScreenText& text) { return typed_after_prompt(text) == typed; };
}

bool in_entrance_hall(const ScreenText& text) {
    return play::any_row_starts(text, "__Narrow Entrance Hall");
}

bool wait_for_size(GameWindow& game, int width, int height) {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (game.x().window_size(game.window()) != std::make_pair(width, height)) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class WineKeys : public ::testing::Test {
  protected:
    GameWindow game_;
};

TEST_F(WineKeys, PauseHoldsTheCountdownUntilAKeyThatIsNotTyped) {
    ASSERT_TRUE(windows_test::begin(game_)) << show(game_.last_text());
    game_.key("Pause");
    // Held: the countdown stands still for 2.5 s, which a running one never does.
    int shown = -1;
    auto shown_since = std::chrono::steady_clock::now();
    ASSERT_TRUE(game_.wait_for_screen(
        [&](const ScreenText& text) {
            const int now_shown = play::countdown_seconds(text).value_or(-1);
            if (now_shown != shown) {
                shown = now_shown;
                shown_since = std::chrono::steady_clock::now();
                return false;
            }
            return shown >= 0 && std::chrono::steady_clock::now() - shown_since >= 2500ms;
        },
        15s))
        << "the countdown ran on" << show(game_.last_text());
    game_.key("x");  // ends the pause, typing nothing
    game_.key("n");
    EXPECT_TRUE(game_.wait_for_screen(shows_typed("N"))) << show(game_.last_text());
}

TEST_F(WineKeys, AltEnterTogglesFullScreenAndTypesNothing) {
    ASSERT_TRUE(windows_test::begin(game_)) << show(game_.last_text());
    // With "N" typed an Enter that got through would walk north and empty the prompt.
    game_.type("n");
    ASSERT_TRUE(game_.wait_for_screen(shows_typed("N"))) << show(game_.last_text());
    game_.key("alt+Return");
    ASSERT_TRUE(wait_for_size(game_, kScreenWidth, kScreenHeight)) << "no full screen";
    // The screen holds the picture once, in the middle.
    const int x = (kScreenWidth - 640) / 2;
    const int y = (kScreenHeight - 480) / 2;
    ScreenText full;
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        full = window_test::picture_at(game_.screenshot(), x, y, 1).text();
        if (typed_after_prompt(full) || std::chrono::steady_clock::now() >= give_up) break;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(typed_after_prompt(full), "N") << show(full);
    EXPECT_TRUE(in_entrance_hall(full)) << show(full);

    game_.key("alt+Return");
    ASSERT_TRUE(wait_for_size(game_, 640, 480)) << "full screen did not end";
    game_.type("o");
    EXPECT_TRUE(game_.wait_for_screen(shows_typed("NO")))
        << "the game lost its keys after full screen" << show(game_.last_text());
}

TEST_F(WineKeys, CtrlBackspaceDeletesCtrlSpaceTypesASpaceAndCtrlEnterEndsTheLine) {
    ASSERT_TRUE(windows_test::begin(game_)) << show(game_.last_text());
    game_.type("nx");
    ASSERT_TRUE(game_.wait_for_screen(shows_typed("NX"))) << show(game_.last_text());
    game_.key("ctrl+BackSpace");
    EXPECT_TRUE(game_.wait_for_screen(shows_typed("N"))) << show(game_.last_text());
    // A space at the end of the line does not show: the letter after it does.
    game_.key("ctrl+space");
    game_.type("x");
    EXPECT_TRUE(game_.wait_for_screen(shows_typed("N X"))) << show(game_.last_text());
    game_.key("BackSpace");
    ASSERT_TRUE(game_.wait_for_screen(shows_typed("N"))) << show(game_.last_text());
    game_.key("ctrl+Return");  // "N " is the north command
    EXPECT_TRUE(game_.wait_for_screen([](const ScreenText& text) {
        return play::at_empty_prompt(text) && ::play::shows_room(text, "Twisting Passageway");
    })) << "Ctrl+Enter did not end the line"
        << show(game_.last_text());
}

TEST_F(WineKeys, HeldBackspaceDeletesLetterAfterLetter) {
    ASSERT_TRUE(windows_test::begin(game_)) << show(game_.last_text());
    window_test::set_key_repeat(game_.x(), 250, 30);
    game_.type("north");
    ASSERT_TRUE(game_.wait_for_screen(shows_typed("NORTH"))) << show(game_.last_text());
    const auto held = window_test::run_command(
        {"xdotool", "windowfocus", "--sync", std::to_string(game_.window()), "keydown", "BackSpace",
         "sleep", "1", "keyup", "BackSpace"},
        15s, {"DISPLAY=" + game_.display()});
    ASSERT_TRUE(held.status.exited && held.status.code == 0) << held.output;
    EXPECT_TRUE(game_.wait_for_screen(shows_typed("")))
        << "holding Backspace left" << show(game_.last_text());
}

TEST_F(WineKeys, ShiftCtrlAndAltAloneDoNotEndThePrologue) {
    windows_test::start(game_);
    ASSERT_TRUE(game_.wait_for_screen(play::shows_prologue, 15s)) << show(game_.last_text());
    game_.key("Shift_L Control_L Alt_L");
    // Had any of them begun the game, this key would stand typed after the prompt.
    game_.key("a");
    ASSERT_TRUE(game_.wait_for_screen([](const ScreenText& text) {
        return play::at_empty_prompt(text) && in_entrance_hall(text);
    })) << show(game_.last_text());
    EXPECT_TRUE(play::command_line_was_empty(game_))
        << "a modifier alone began the game" << show(game_.last_text());
}

}  // namespace
