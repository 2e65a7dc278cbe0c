// Closing the window ends the game at once, at whatever stage it is: on the prologue, at the
// prompt, on each screen that waits for a key and on every end prompt. Prints how long each
// close took, from the close request to the end of the process.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "game_window.h"
#include "play_steps.h"

namespace {

using namespace std::chrono_literals;
using namespace window_test::play;
using window_test::GameWindow;
using window_test::ScreenText;
using window_test::show;

struct Stage {
    const char* name;
    bool needs_faketime;
    // Brings the game to the stage; false (with the screen in `last_text`) if it did not get
    // there.
    std::function<bool(GameWindow&, FakeTimeOfDay*)> reach;
};

// Names the stage in test output instead of dumping its bytes.
void PrintTo(const Stage& stage, std::ostream* out) {
    *out << stage.name;
}

bool after_command(GameWindow& game, const std::string& text,
                   const std::function<bool(const ScreenText&)>& screen) {
    return command(game, text) && game.wait_for_screen(screen);
}

const Stage kStages[] = {
    {"Prologue", false,
     [](GameWindow& game, FakeTimeOfDay*) {
         game.start();
         return game.wait_for_screen(shows_prologue);
     }},
    {"Prompt", false, [](GameWindow& game, FakeTimeOfDay*) { return begin(game); }},
    {"HelpBeforeItsPauseEnds", false,
     [](GameWindow& game, FakeTimeOfDay*) {
         return begin(game) && after_command(game, "help", shows_help);
     }},
    {"HelpWaitingForItsTypedKey", false,
     [](GameWindow& game, FakeTimeOfDay*) {
         if (!begin(game) || !after_command(game, "help", shows_help)) return false;
         game.key("space");  // ends the help's pause only
         // Nothing shows that the game has taken it: the close comes a moment later, as a
         // player's next move would.
         std::this_thread::sleep_for(300ms);
         return shows_help(game.screen_text());
     }},
    {"Inventory", false,
     [](GameWindow& game, FakeTimeOfDay*) {
         return begin(game) && after_command(game, "i", shows_inventory);
     }},
    {"ExamineScreen", false,
     [](GameWindow& game, FakeTimeOfDay*) {
         return begin(game) && after_command(game, "examine lantern", shows_lantern);
     }},
    {"VictoryEndPrompt", false,
     [](GameWindow& game, FakeTimeOfDay*) {
         if (!begin(game)) return false;
         for (const char* direction : kWalkToAltar) {
             if (!move(game, direction)) return false;
         }
         return after_command(game, "use orb", [](const ScreenText& text) {
             return shows_victory(text) && shows_end_prompt(text);
         });
     }},
    {"FarewellEndPrompt", false,
     [](GameWindow& game, FakeTimeOfDay*) {
         return begin(game) && after_command(game, "quit", [](const ScreenText& text) {
                    return shows_farewell(text) && shows_end_prompt(text);
                });
     }},
    {"GameOverEndPrompt", true,
     [](GameWindow& game, FakeTimeOfDay* clock) { return run_out_of_time(game, *clock); }},
};

class ClosingTheWindow : public ::testing::TestWithParam<Stage> {};

TEST_P(ClosingTheWindow, EndsTheGameAtOnceWithStatusZero) {
    const Stage& stage = GetParam();
    std::unique_ptr<FakeTimeOfDay> clock;
    if (stage.needs_faketime) {
        if (FakeTimeOfDay::library().empty()) GTEST_SKIP() << "libfaketime is not installed";
        clock = std::make_unique<FakeTimeOfDay>();
    }
    GameWindow game;
    ASSERT_TRUE(stage.reach(game, clock.get()))
        << "did not reach the stage" << show(game.last_text());

    game.close();
    const auto status = game.wait_exit(10s);
    ASSERT_TRUE(status) << "the game still runs after its window was closed";
    EXPECT_TRUE(status->exited && status->code == 0) << describe(*status);
    const auto took = game.close_to_exit();
    std::cout << "close to exit, " << stage.name << ": " << took.count() << " ms\n";
    RecordProperty("close_to_exit_ms", static_cast<int>(took.count()));
}

INSTANTIATE_TEST_SUITE_P(AtEachStage, ClosingTheWindow, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
