// Kept games of the Windows game under Wine, in a state folder of the test's own (--state-dir
// Z:\tmp\...): a session that ends (a logoff, a shutdown) keeps the game in its room; a killed
// process comes back at its latest turn; closing the window keeps nothing; a damaged kept game
// is moved aside and a new game begins.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <iostream>
#include <string>

#include "kept_games.h"
#include "play_steps.h"
#include "wine_game.h"

namespace {

using namespace std::chrono_literals;
using test_support::kept_game_text;
using test_support::StateFolder;
using window_test::GameWindow;
using window_test::ScreenText;
using window_test::show;
namespace play = window_test::play;

bool at_prompt_in_room_2(const ScreenText& text) {
    return ::play::at_prompt_in(text, "Twisting Passageway");
}

// Begins a game and walks one room north, to the Twisting Passageway, written to the state
// folder at that turn.
void begin_in_room_2(GameWindow& game, const StateFolder& state) {
    ASSERT_TRUE(windows_test::begin(game, {state.environment()})) << show(game.last_text());
    ASSERT_TRUE(play::move(game, "n") && game.wait_for_screen(at_prompt_in_room_2))
        << show(game.last_text());
    ASSERT_TRUE(state.wait_for_kept_room(2)) << state.kept_text().value_or("(no file)");
}

// The next start goes on in room 2.
void expect_next_start_in_room_2(const StateFolder& state) {
    GameWindow again;
    windows_test::start(again, {state.environment()});
    EXPECT_TRUE(again.wait_for_screen(at_prompt_in_room_2, 15s)) << show(again.last_text());
}

// wineboot --end-session sends WM_QUERYENDSESSION and WM_ENDSESSION to every program of the
// prefix, as Windows does at a logoff or a shutdown, and Wine ends each one once it has answered
// (--shutdown alone sends them nothing). It reaches every test's game: this test runs alone.
TEST(WineSessionEnd, KeepsTheGameAndTheNextStartGoesOnInItsRoom) {
    StateFolder state;
    {
        GameWindow game;
        ASSERT_NO_FATAL_FAILURE(begin_in_room_2(game, state));
        const auto ended = windows_test::run_wine({"wineboot", "--end-session"}, game.display());
        ASSERT_FALSE(ended.timed_out) << ended.output;
        ASSERT_TRUE(game.wait_exit(10s)) << "the game outlived its session";
    }
    const auto kept = state.kept_game();
    ASSERT_TRUE(kept) << state.kept_text().value_or("(no file)");
    EXPECT_EQ(kept->room, 2);
    expect_next_start_in_room_2(state);
}

TEST(WineKeeping, AKilledGameComesBackAtItsLatestTurn) {
    StateFolder state;
    {
        GameWindow game;
        ASSERT_NO_FATAL_FAILURE(begin_in_room_2(game, state));
        ::kill(game.pid(), SIGKILL);
        ASSERT_TRUE(game.wait_exit(10s)) << "the game still runs";
    }
    expect_next_start_in_room_2(state);
}

TEST(WineKeeping, ClosingTheWindowKeepsNothing) {
    StateFolder state;
    state.keep(kept_game_text(2, 60));
    GameWindow game;
    windows_test::start(game, {state.environment()});
    ASSERT_TRUE(game.wait_for_screen(at_prompt_in_room_2, 15s)) << show(game.last_text());
    ASSERT_TRUE(state.kept_text()) << "forgotten before the game ended";
    game.close();
    const auto status = game.wait_exit(10s);
    ASSERT_TRUE(status) << "the game still runs";
    EXPECT_TRUE(status->exited && status->code == 0) << window_test::describe(*status);
    EXPECT_FALSE(state.kept_text()) << "kept after the window was closed";
}

// The window leaves the screen as soon as it is closed, as on Linux, and the game then ends as
// it always has: nothing kept, status 0. Under Wine it once stayed 2 s, while the process ended
// behind it; 1.5 s catches that on a busy machine without timing a quick close (the figure is
// bench/windows_figures.sh's).
TEST(WineClose, AtThePromptTheWindowGoesAtOnceAndKeepsNothing) {
    StateFolder state;
    GameWindow game;
    ASSERT_TRUE(windows_test::begin(game, {state.environment()})) << show(game.last_text());
    ASSERT_TRUE(state.wait_for_kept_room(1)) << "not kept at the prompt";
    const auto closed = std::chrono::steady_clock::now();
    game.close();
    const bool gone = game.x().wait_until_not_viewable(game.window(), 1500ms);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - closed);
    std::cout << "close to unmap: " << took.count() << " ms\n";
    EXPECT_TRUE(gone) << "the window was still on screen " << took.count() << " ms after the close";
    const auto status = game.wait_exit(10s);
    ASSERT_TRUE(status) << "the game still runs";
    EXPECT_TRUE(status->exited && status->code == 0) << window_test::describe(*status);
    EXPECT_FALSE(state.kept_text()) << "kept after the window was closed";
}

TEST(WineKeeping, ADamagedKeptGameIsMovedAsideAndANewGameBegins) {
    StateFolder state;
    const std::string damaged = "not a kept game\n";
    state.keep(damaged);
    GameWindow game;
    windows_test::start(game, {state.environment()});
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue, 15s)) << show(game.last_text());
    const auto aside = state.files_starting("game.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(StateFolder::read(state.game_folder() + "/" + aside[0]), damaged)
        << "the damaged game was changed";
}

}  // namespace
