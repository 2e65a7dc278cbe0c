// Kept games in the window: SIGTERM and SIGHUP (a logout, a `kill`), paused or not, SIGKILL a
// second after a move, and a display that goes away keep the game, and the next start goes on
// in its room; closing the window and Ctrl+C are the player's own ends, which keep nothing; of
// two games on one state folder only the first keeps. Prints how long each signal took to end
// the game.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "game_window.h"
#include "kept_games.h"
#include "play_steps.h"

namespace {

using namespace std::chrono_literals;
using namespace window_test::play;
using test_support::kept_game_text;
using test_support::StateFolder;
using window_test::ExitStatus;
using window_test::GameWindow;
using window_test::ScreenText;
using window_test::show;

constexpr char kRoom2[] = "Twisting Passageway";

bool at_prompt_in_room_2(const ScreenText& text) {
    return ::play::at_prompt_in(text, kRoom2);
}

// Waits until the countdown on the screen stands still for 1.5 s, which a running one never
// does (it moves once a second): the game is held by the Pause key. False after 10 s.
bool wait_until_held(GameWindow& game) {
    int shown = -1;
    auto shown_since = std::chrono::steady_clock::now();
    return game.wait_for_screen(
        [&](const ScreenText& text) {
            const int now_shown = ::play::countdown_seconds(text).value_or(-1);
            const auto now = std::chrono::steady_clock::now();
            if (now_shown != shown) {
                shown = now_shown;
                shown_since = now;
                return false;
            }
            return shown >= 0 && now - shown_since >= 1500ms;
        },
        10s);
}

// Begins a game and walks one room north, to the Twisting Passageway.
bool begin_in_room_2(GameWindow& game, const StateFolder& state) {
    return begin(game, {state.environment()}) && move(game, "n") &&
           game.wait_for_screen(at_prompt_in_room_2);
}

struct OutsideStop {
    const char* name;
    int signal_number;
    bool paused;
    ExitStatus status;
    int seconds_after_move = 0;  // the countdown's seconds shown after room 2 before the signal
};

void PrintTo(const OutsideStop& stop, std::ostream* out) {
    *out << stop.name;
}

class WindowStoppedFromOutside : public testing::TestWithParam<OutsideStop> {};

TEST_P(WindowStoppedFromOutside, KeepsTheGameAndTheNextStartGoesOnInItsRoom) {
    const OutsideStop& stop = GetParam();
    StateFolder state;
    int countdown_before = 0;
    {
        GameWindow game;
        ASSERT_TRUE(begin_in_room_2(game, state)) << show(game.last_text());
        countdown_before = ::play::countdown_seconds(game.last_text()).value_or(-1);
        if (stop.paused) {
            game.key("Pause");
            ASSERT_TRUE(wait_until_held(game))
                << "the pause did not take" << show(game.last_text());
        }
        ASSERT_TRUE(game.wait_for_screen([&](const ScreenText& text) {
            return ::play::countdown_seconds(text).value_or(-1) <=
                   countdown_before - stop.seconds_after_move;
        })) << show(game.last_text());
        const auto sent = std::chrono::steady_clock::now();
        ::kill(game.pid(), stop.signal_number);
        const auto status = game.wait_exit(10s);
        ASSERT_TRUE(status) << "the game still runs";
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - sent);
        std::cout << stop.name << ": ended after " << took.count() << " ms\n";
        RecordProperty("signal_to_exit_ms", static_cast<int>(took.count()));
        EXPECT_EQ(status->exited, stop.status.exited) << describe(*status);
        EXPECT_EQ(status->code, stop.status.code) << describe(*status);
        EXPECT_EQ(game.output(), "");
    }
    const auto kept = state.kept_game();
    ASSERT_TRUE(kept) << state.kept_text().value_or("(no file)");
    EXPECT_EQ(kept->room, 2);
    EXPECT_EQ(StateFolder::mode_of(state.game_file()), 0600);
    EXPECT_EQ(StateFolder::mode_of(state.game_folder()), 0700);

    ASSERT_TRUE(test_support::wait_until_countdown_below(*kept, countdown_before));
    GameWindow again;
    again.start({state.environment()});
    ASSERT_TRUE(again.wait_for_screen(at_prompt_in_room_2, 15s)) << show(again.last_text());
    const int countdown_after = ::play::countdown_seconds(again.last_text()).value_or(-1);
    EXPECT_LT(countdown_after, countdown_before) << show(again.last_text());
    EXPECT_GT(countdown_after, countdown_before - 60) << show(again.last_text());
}

const OutsideStop kOutsideStops[] = {
    {"Sigterm", SIGTERM, false, {false, SIGTERM}},
    {"Sighup", SIGHUP, false, {true, 0}},
    {"SigtermWhilePaused", SIGTERM, true, {false, SIGTERM}},
    // Killed outright: only what was written at the move's turn comes back.
    {"SigkillASecondAfterAMove", SIGKILL, false, {false, SIGKILL}, 1},
};

INSTANTIATE_TEST_SUITE_P(Window, WindowStoppedFromOutside, testing::ValuesIn(kOutsideStops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowKeeping, ADisplayThatGoesAwayKeepsTheGame) {
    StateFolder state;
    window_test::XvfbServer server;  // its own, to shut down under the game
    GameWindow game(server);
    ASSERT_TRUE(begin_in_room_2(game, state)) << show(game.last_text());
    game.x().abandon();
    server.stop();
    const auto status = game.wait_exit(10s);
    ASSERT_TRUE(status) << "the game outlived its display";
    EXPECT_TRUE(status->exited && status->code == 1) << describe(*status);
    const auto kept = state.kept_game();
    ASSERT_TRUE(kept) << state.kept_text().value_or("(no file)");
    EXPECT_EQ(kept->room, 2);
}

struct PlayerEnd {
    const char* name;
    std::function<void(GameWindow&)> end;
    ExitStatus status;
};

void PrintTo(const PlayerEnd& end, std::ostream* out) {
    *out << end.name;
}

class WindowEndedByThePlayer : public testing::TestWithParam<PlayerEnd> {};

TEST_P(WindowEndedByThePlayer, RemovesTheKeptGame) {
    StateFolder state;
    state.keep(kept_game_text(2, 60));
    GameWindow game;
    game.start({state.environment()});
    ASSERT_TRUE(game.wait_for_screen(at_prompt_in_room_2, 15s)) << show(game.last_text());
    ASSERT_TRUE(state.kept_text()) << "forgotten before the game ended";
    GetParam().end(game);
    const auto status = game.wait_exit(10s);
    ASSERT_TRUE(status) << "the game still runs";
    EXPECT_EQ(status->exited, GetParam().status.exited) << describe(*status);
    EXPECT_EQ(status->code, GetParam().status.code) << describe(*status);
    EXPECT_FALSE(state.kept_text()) << "kept after the player's own end";
}

const PlayerEnd kPlayerEnds[] = {
    {"ClosingTheWindow", [](GameWindow& game) { game.close(); }, {true, 0}},
    {"Sigint", [](GameWindow& game) { ::kill(game.pid(), SIGINT); }, {false, SIGINT}},
    {"Quit",
     [](GameWindow& game) {
         ASSERT_TRUE(command(game, "quit") && game.wait_for_screen(shows_end_prompt))
             << show(game.last_text());
         game.key("space");
     },
     {true, 0}},
};

INSTANTIATE_TEST_SUITE_P(Window, WindowEndedByThePlayer, testing::ValuesIn(kPlayerEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowKeeping, OfTwoGamesAtOnceOnlyTheFirstKeepsAndTheSecondSaysSo) {
    StateFolder state;
    GameWindow first;
    ASSERT_TRUE(begin(first, {state.environment()})) << show(first.last_text());
    ASSERT_TRUE(state.wait_for_kept_room(1)) << "the first game's first turn was not written";

    GameWindow second;
    second.launch({state.environment()});
    // Both windows have the game's caption: the second is the one that is not the first.
    for (int tries = 0; tries < 500 && second.window() == 0; ++tries) {
        const auto found = window_test::run_command(
            {"xdotool", "search", "--name", "^Deepvaults Of Morrowgrim - v1\\.0$"}, 10s,
            {"DISPLAY=" + second.display()});
        std::istringstream windows(found.output);
        for (unsigned long window = 0; windows >> window;) {
            if (window != first.window()) second.attach(static_cast<window_test::XWindow>(window));
        }
        if (second.window() == 0) std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(second.window(), 0u) << "the second window did not appear";
    ASSERT_TRUE(::play::begin_started(second)) << show(second.last_text());
    ASSERT_TRUE(move(second, "n") && second.wait_for_screen(at_prompt_in_room_2))
        << show(second.last_text());
    ::kill(second.pid(), SIGTERM);
    ASSERT_TRUE(second.wait_exit(10s));
    EXPECT_EQ(second.output(), "deepvaults: another game keeps its state in " +
                                   state.game_folder() + ": this game is not kept.\n");
    const auto kept_meanwhile = state.kept_game();
    ASSERT_TRUE(kept_meanwhile);
    EXPECT_EQ(kept_meanwhile->room, 1) << "the second game was kept";

    ::kill(first.pid(), SIGTERM);
    ASSERT_TRUE(first.wait_exit(10s));
    const auto kept = state.kept_game();
    ASSERT_TRUE(kept) << "the first game was not kept";
    EXPECT_EQ(kept->room, 1);
}

}  // namespace
