// Whole games in the real window, from the prologue to each of the game's regular endings:
// quitting, winning at the altar, and running out of time.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game_window.h"
#include "play_steps.h"

namespace {

using namespace std::chrono_literals;
using namespace window_test::play;
using window_test::GameWindow;
using window_test::ScreenText;
using window_test::show;

// After the end prompt one key ends the game, with status 0.
void expect_one_key_ends_the_game(GameWindow& game) {
    game.key("space");
    const auto status = game.wait_exit(10s);
    // Stops before status is dereferenced below. A failed ASSERT leaves only this helper, so the
    // tests call it as their last step.
    ASSERT_TRUE(status) << "the game still runs after the key at its end prompt"
                        << show(game.screen_text());
    // After a signal, code holds the signal number, so exited has to be checked as well.
    EXPECT_TRUE(status->exited && status->code == 0) << describe(*status);
}

TEST(PlayScenarios, WalkLookAtHelpAndInventoryThenQuit) {
    GameWindow game;
    ASSERT_TRUE(begin(game)) << show(game.last_text());

    // Two moves away from the start, so that the room checks after help and inventory show that
    // the player's place was kept.
    ASSERT_TRUE(move(game, "n")) << show(game.last_text());
    ASSERT_TRUE(move(game, "n")) << show(game.last_text());
    EXPECT_TRUE(any_row_starts(game.last_text(), "__Echoing Chamber")) << show(game.last_text());

    ASSERT_TRUE(command(game, "help")) << show(game.last_text());
    ASSERT_TRUE(game.wait_for_screen(shows_help)) << show(game.last_text());
    game.key("space");  // ends the pause only
    // The help screen is already up, so waiting for it would succeed at once; the pause gives a
    // wrong exit time to appear.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(shows_help(game.screen_text()))
        << "one key left the help screen" << show(game.last_text());
    game.key("space");
    ASSERT_TRUE(game.wait_for_screen([](const ScreenText& text) {
        return at_empty_prompt(text) && any_row_starts(text, "__Echoing Chamber");
    })) << show(game.last_text());

    ASSERT_TRUE(command(game, "inventory")) << show(game.last_text());
    ASSERT_TRUE(game.wait_for_screen(shows_inventory)) << show(game.last_text());
    // One key is enough here, while the help screen took two.
    game.key("space");
    ASSERT_TRUE(game.wait_for_screen([](const ScreenText& text) {
        return at_empty_prompt(text) && any_row_starts(text, "__Echoing Chamber");
    })) << show(game.last_text());

    ASSERT_TRUE(command(game, "q")) << show(game.last_text());
    ASSERT_TRUE(game.wait_for_screen([](const ScreenText& text) {
        return shows_farewell(text) && shows_end_prompt(text);
    })) << show(game.last_text());
    expect_one_key_ends_the_game(game);
}

TEST(PlayScenarios, WholeGameFromThePrologueToTheVictory) {
    GameWindow game;
    ASSERT_TRUE(begin(game)) << show(game.last_text());
    // Each move must succeed before the next is sent, since the route depends on the room reached.
    // The message counts from one: a failure at step 0 reads "move 1".
    for (std::size_t step = 0; step < kWalkToAltar.size(); ++step) {
        ASSERT_TRUE(move(game, kWalkToAltar[step]))
            << "move " << step + 1 << " (" << kWalkToAltar[step] << ")" << show(game.last_text());
    }
    ASSERT_TRUE(command(game, "use orb")) << show(game.last_text());
    ASSERT_TRUE(game.wait_for_screen([](const ScreenText& text) {
        // Both must stand on the same screen, so that the key sent next meets the end prompt.
        return shows_victory(text) && shows_end_prompt(text);
    })) << show(game.last_text());
    expect_one_key_ends_the_game(game);
}

TEST(PlayScenarios, TimeOfDayJumpingPastTheDeadlineEndsTheGame) {
    if (FakeTimeOfDay::library().empty()) GTEST_SKIP() << "libfaketime is not installed";
    // Declared before the game and so destroyed after it: the faked clock outlives the process
    // that runs under it.
    FakeTimeOfDay clock;
    GameWindow game;
    ASSERT_TRUE(run_out_of_time(game, clock)) << show(game.last_text());
    expect_one_key_ends_the_game(game);
}

}  // namespace
