// The game on a Wayland desktop, through XWayland: Debian's weston on its headless back end,
// started by the test. The game's window is read back through XWayland's X display, where
// XGetImage on the window gives the window's own picture. The headless compositor gives no
// window the keyboard focus (it has no keyboard that could), and its window manager takes the
// X focus back from anyone else, so keys reach the game as X key events sent to its window.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "game_window.h"
#include "play_steps.h"
#include "weston_compositor.h"
#include "window_manager.h"

namespace {

using namespace std::chrono_literals;
using window_test::ScreenText;
using window_test::show;
namespace play = window_test::play;

TEST(WaylandTest, TheGameStartsTakesACommandAndClosesThroughXWayland) {
    std::unique_ptr<window_test::WestonCompositor> weston;
    try {
        weston = std::make_unique<window_test::WestonCompositor>();
    } catch (const std::runtime_error& error) {
        FAIL() << error.what();
    }
    window_test::GameWindow game(weston->display());
    game.send_keys_to_window();
    ASSERT_TRUE(play::begin(game))
        << show(game.last_text()) << "\ngame: " << game.output() << "\nweston:\n"
        << weston->log();
    EXPECT_EQ(game.x().window_size(game.window()), std::make_pair(640, 480));
    const auto names = window_test::window_class(game.x(), game.window());
    ASSERT_TRUE(names) << "no WM_CLASS";
    EXPECT_EQ(names->name, "Deepvaults");

    ASSERT_TRUE(play::command(game, "inventory")) << show(game.last_text());
    EXPECT_TRUE(game.wait_for_screen(play::shows_inventory)) << show(game.last_text());
    game.key("space");
    EXPECT_TRUE(game.wait_for_screen([](const ScreenText& text) {
        return play::at_empty_prompt(text) && play::row_starts(text, 18, "__Narrow Entrance Hall");
    })) << show(game.last_text());

    game.close();  // as weston's window manager does for its close button
    const auto status = game.wait_exit(5s);
    ASSERT_TRUE(status) << "the game still runs after its window was closed";
    EXPECT_TRUE(status->exited && status->code == 0) << window_test::describe(*status);
    EXPECT_EQ(game.output(), "");
}

}  // namespace
