// The play scenarios: whole games and their screens, played through one front end's driver.
// Every front end's test program compiles this file and supplies `make_play_driver`.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "play_driver.h"
#include "screen_checks.h"
#include "world/prologue_text.h"

namespace play {

std::string show(const ScreenText& text) {
    std::string shown = "\n";
    for (std::size_t row = 0; row < text.size(); ++row) {
        if (row + 1 < 10) shown += ' ';
        shown += std::to_string(row + 1) + '|' + text[row] + "|\n";
    }
    return shown;
}

namespace {

struct Scenario {
    const char* name;
    std::function<void(PlayDriver&)> play;
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// After the end prompt one key ends the game, with status 0.
void expect_one_key_ends_the_game(PlayDriver& game) {
    game.key("space");
    const auto status = game.wait_end(10s);
    ASSERT_TRUE(status) << "the game goes on after the key at its end prompt"
                        << show(game.screen_text());
    EXPECT_EQ(*status, 0);
}

// The last key, which should have left a screen for the prompt in `room`, was needed: had the
// game gone on before it, that key would stand typed in the command line.
void expect_last_key_left_for(PlayDriver& game, std::string_view room) {
    ASSERT_TRUE(game.wait_for_screen([&](const ScreenText& text) {
        return at_prompt_in(text, room);
    })) << show(game.last_text());
    EXPECT_TRUE(command_line_was_empty(game))
        << "the game went on before its key" << show(game.last_text());
}

const Scenario kScenarios[] = {
    {"PrologueFillsRowsOneToTwentyFiveAndWaits",
     [](PlayDriver& game) {
         game.start();
         ASSERT_TRUE(game.wait_for_screen(shows_prologue, 15s)) << show(game.last_text());
         const ScreenText text = game.last_text();
         for (int row = 1; row <= 25; ++row) {
             EXPECT_EQ(text.at(row - 1), padded(deepvaults::kPrologueRows[row - 1]))
                 << "row " << row;
         }
         for (int row = 26; row <= 30; ++row) EXPECT_EQ(text.at(row - 1), padded("")) << row;
         game.key("space");  // with no key pressed nothing moves on: this one begins
         expect_last_key_left_for(game, "Narrow Entrance Hall");
     }},
    {"KeysTypedWhileThePrologueIsDrawnDoNotBegin",
     [](PlayDriver& game) {
         game.start_with_early_keys({"x", "Return", "space"});
         ASSERT_TRUE(game.wait_for_screen(shows_prologue, 15s)) << show(game.last_text());
         game.key("a");  // one fresh key begins the game; the early ones must not have
         expect_last_key_left_for(game, "Narrow Entrance Hall");
     }},
    {"TheEntranceHallWithItsCountdown",
     [](PlayDriver& game) {
         ASSERT_TRUE(begin(game)) << show(game.last_text());
         const ScreenText& text = game.last_text();
         EXPECT_TRUE(row_is(text, 6, "            +----------------------------+"));
         EXPECT_TRUE(row_is(text, 7, "            \xA6  Deepvaults Of Morrowgrim  \xA6"));
         EXPECT_TRUE(row_is(text, 12, std::string(38, ' ') + "N"));
         EXPECT_TRUE(row_is(text, 16, "If you are stuck just type HELP."));
         EXPECT_TRUE(row_is(text, 18, "__Narrow Entrance Hall" + std::string(58, '_')));
         EXPECT_TRUE(row_is(text, 24, "> ")) << show(text);
         const std::string at_start = countdown(text);
         EXPECT_TRUE(at_start == " [   120: 0  ]" || at_start == " [   119:59  ]") << at_start;
         // The countdown ticks while the player thinks.
         EXPECT_TRUE(game.wait_for_screen(
             [&](const ScreenText& now) {
                 return shows_countdown(now) && countdown(now) != at_start;
             },
             3s))
             << show(game.last_text());
     }},
    {"TypingWithBackspaceEchoesInCapitals",
     [](PlayDriver& game) {
         ASSERT_TRUE(begin(game)) << show(game.last_text());
         game.type("nortx");
         ASSERT_TRUE(game.wait_for_screen([](const ScreenText& text) {
             return any_row_is(text, "> NORTX");
         })) << show(game.last_text());
         game.key("BackSpace");
         ASSERT_TRUE(game.wait_for_screen([](const ScreenText& text) {
             return any_row_is(text, "> NORT");
         })) << show(game.last_text());
         game.type("h");
         game.key("Return");
         EXPECT_TRUE(game.wait_for_screen([](const ScreenText& text) {
             return at_prompt_in(text, "Twisting Passageway");
         })) << show(game.last_text());
     }},
    {"HelpNeedsTwoPressesAndInventoryOne",
     [](PlayDriver& game) {
         ASSERT_TRUE(begin(game)) << show(game.last_text());
         ASSERT_TRUE(move(game, "n")) << show(game.last_text());
         ASSERT_TRUE(command(game, "help")) << show(game.last_text());
         ASSERT_TRUE(game.wait_for_screen(shows_help)) << show(game.last_text());
         game.key("space");  // ends the pause only
         // Nothing shows that the pause has ended, and a key that comes before the game has
         // taken the first is thrown away with it, as keys typed ahead are. A player's second
         // press comes a moment later; a third of a second is ten of the game's passes.
         std::this_thread::sleep_for(300ms);
         game.key("space");
         expect_last_key_left_for(game, "Twisting Passageway");
         ASSERT_TRUE(command(game, "i")) << show(game.last_text());
         ASSERT_TRUE(game.wait_for_screen([](const ScreenText& text) {
             return row_is(text, 1, "INVENTORY...") &&
                    row_is(text, 3, "-An old dented tin Lantern to vanquish the darkness.");
         })) << show(game.last_text());
         game.key("space");
         EXPECT_TRUE(game.wait_for_screen([](const ScreenText& text) {
             return at_prompt_in(text, "Twisting Passageway");
         })) << show(game.last_text());
     }},
    {"ExamineTheLanternAndBack",
     [](PlayDriver& game) {
         ASSERT_TRUE(begin(game)) << show(game.last_text());
         ASSERT_TRUE(command(game, "examine lantern")) << show(game.last_text());
         ASSERT_TRUE(game.wait_for_screen(shows_lantern)) << show(game.last_text());
         game.key("space");
         EXPECT_TRUE(game.wait_for_screen([](const ScreenText& text) {
             return at_prompt_in(text, "Narrow Entrance Hall");
         })) << show(game.last_text());
     }},
    {"QuitSaysFarewellAndOneKeyEnds",
     [](PlayDriver& game) {
         ASSERT_TRUE(begin(game)) << show(game.last_text());
         ASSERT_TRUE(command(game, "q")) << show(game.last_text());
         ASSERT_TRUE(game.wait_for_screen([](const ScreenText& text) {
             return shows_farewell(text) && shows_end_prompt(text);
         })) << show(game.last_text());
         expect_one_key_ends_the_game(game);
     }},
    {"WalkToTheAltarAndWin",
     [](PlayDriver& game) {
         ASSERT_TRUE(begin(game)) << show(game.last_text());
         for (std::size_t step = 0; step < kWalkToAltar.size(); ++step) {
             ASSERT_TRUE(move(game, kWalkToAltar[step]))
                 << "move " << step + 1 << " (" << kWalkToAltar[step] << ")"
                 << show(game.last_text());
         }
         ASSERT_TRUE(command(game, "use orb")) << show(game.last_text());
         ASSERT_TRUE(game.wait_for_screen([](const ScreenText& text) {
             return shows_victory(text) && shows_end_prompt(text);
         })) << show(game.last_text());
         expect_one_key_ends_the_game(game);
     }},
    {"TimeRunsOutWhenTheClockMovesPastTheDeadline",
     [](PlayDriver& game) {
         ASSERT_TRUE(begin(game)) << show(game.last_text());
         game.advance_time_of_day_hours(3);
         ASSERT_TRUE(game.wait_for_screen([](const ScreenText& text) {
             return shows_game_over(text) && shows_end_prompt(text);
         })) << show(game.last_text());
         expect_one_key_ends_the_game(game);
     }},
};

class PlayScenario : public testing::TestWithParam<Scenario> {};

TEST_P(PlayScenario, Plays) {
    const std::unique_ptr<PlayDriver> game = make_play_driver();
    GetParam().play(*game);
}

INSTANTIATE_TEST_SUITE_P(Game, PlayScenario, testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace play
