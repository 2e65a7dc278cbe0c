// One way out: every way a game ends, and whether the game is kept or forgotten. The table
// itself, then each ending played through play_game on the headless screen with a recording
// keeper: the farewell, the victory, a game over answered, and each reason a front end closes
// the game for.
#include "game/game_ending.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/play.h"
#include "game_driver.h"
#include "game_screens.h"
#include "world/game_over_text.h"
#include "world/saved_game.h"

namespace {

using deepvaults::GameEnding;
using deepvaults::KeptOrForgotten;
using screen::CloseReason;
using test_support::GameDriver;

constexpr std::int64_t kNoonMs = 12 * 3'600'000LL;

struct Way {
    const char* name;
    GameEnding ending;
    KeptOrForgotten fate;
};

const Way kEveryWay[] = {
    {"farewell", GameEnding::farewell, KeptOrForgotten::forgotten},
    {"victory", GameEnding::victory, KeptOrForgotten::forgotten},
    {"game over answered", GameEnding::game_over_answered, KeptOrForgotten::forgotten},
    {"interrupted", GameEnding::interrupted, KeptOrForgotten::forgotten},
    {"window closed", GameEnding::window_closed, KeptOrForgotten::forgotten},
    {"hung up", GameEnding::hung_up, KeptOrForgotten::kept},
    {"terminal lost", GameEnding::terminal_lost, KeptOrForgotten::kept},
    {"terminated", GameEnding::terminated, KeptOrForgotten::kept},
    {"display lost", GameEnding::display_lost, KeptOrForgotten::kept},
    {"taken over", GameEnding::taken_over, KeptOrForgotten::kept},
};

TEST(GameEndingTable, ThePlayersEndsForgetAndEndsFromOutsideKeep) {
    for (const Way& way : kEveryWay) {
        EXPECT_EQ(deepvaults::fate_of(way.ending), way.fate) << way.name;
        EXPECT_EQ(deepvaults::name_of(way.ending), way.name);
    }
}

struct Closing {
    CloseReason reason;
    GameEnding ending;
    KeptOrForgotten fate;
};

const Closing kEveryClosing[] = {
    {CloseReason::closed_by_player, GameEnding::window_closed, KeptOrForgotten::forgotten},
    {CloseReason::interrupted, GameEnding::interrupted, KeptOrForgotten::forgotten},
    {CloseReason::hung_up, GameEnding::hung_up, KeptOrForgotten::kept},
    {CloseReason::terminal_lost, GameEnding::terminal_lost, KeptOrForgotten::kept},
    {CloseReason::terminated, GameEnding::terminated, KeptOrForgotten::kept},
    {CloseReason::display_lost, GameEnding::display_lost, KeptOrForgotten::kept},
    {CloseReason::taken_over, GameEnding::taken_over, KeptOrForgotten::kept},
};

// A kept game in room 5, begun `began_ago_s` seconds before noon.
std::string kept_game(GameDriver& driver, double began_ago_s) {
    deepvaults::SavedGame saved;
    saved.room = 5;
    saved.deadline = 12 * 3600 - began_ago_s + 7200;
    saved.begin_day = driver.s.clock.local_time().day;
    return deepvaults::to_text(saved);
}

// The keeper holds the game as it stood at its latest turn: room 6 after one move north from 5.
void expect_kept_at_latest_turn(const GameDriver& driver, const std::string& why) {
    ASSERT_FALSE(driver.keeper.told.empty()) << why;
    EXPECT_NE(driver.keeper.told.back(), "") << why << ": forgotten";
    const auto kept = deepvaults::parse_saved_game(driver.keeper.kept);
    ASSERT_TRUE(kept) << why << ": " << driver.keeper.kept;
    EXPECT_EQ(kept->room, driver.state.current_room) << why;
}

void expect_forgotten(const GameDriver& driver, const std::string& why) {
    ASSERT_FALSE(driver.keeper.told.empty()) << why;
    EXPECT_EQ(driver.keeper.told.back(), "") << why << ": not forgotten";
    EXPECT_EQ(driver.keeper.kept, "") << why;
}

TEST(OneWayOut, EachReasonAFrontEndClosesForSettlesTheGameByTheTable) {
    for (const Closing& closing : kEveryClosing) {
        GameDriver driver(kNoonMs);
        driver.keeper.kept = kept_game(driver, 60);
        // Closed at the prompt of the second turn, a command half typed.
        driver.command("n").type("lo").then(
            [&](GameDriver& d) { d.s.front_end.request_close(closing.reason); });
        const std::string name(deepvaults::name_of(closing.ending));
        EXPECT_EQ(driver.run(), GameDriver::End::closed) << name;
        EXPECT_FALSE(driver.script_ran_out) << name;
        ASSERT_EQ(driver.ending, closing.ending) << name;
        const auto keeps = std::count_if(driver.keeper.told.begin(), driver.keeper.told.end(),
                                         [](const std::string& text) { return !text.empty(); });
        EXPECT_EQ(keeps, 2) << name << ": a turn in room 5, one in room 6";
        if (closing.fate == KeptOrForgotten::kept) {
            expect_kept_at_latest_turn(driver, name);
        } else {
            expect_forgotten(driver, name);
        }
    }
}

TEST(OneWayOut, TheFarewellTheVictoryAndAnAnsweredGameOverForgetTheGame) {
    struct Case {
        const char* name;
        std::function<void(GameDriver&)> script;
        GameEnding ending;
    };
    const Case cases[] = {
        {"farewell", [](GameDriver& d) { d.type(" ").command("n").command("q").type("x"); },
         GameEnding::farewell},
        {"victory",
         [](GameDriver& d) {
             d.type(" ");
             for (const auto& move : test_support::walk_commands(1, 70)) d.command(move);
             d.command("use orb").type("x");
         },
         GameEnding::victory},
        {"game over answered",
         [](GameDriver& d) {
             d.type(" ").command("n").then([](GameDriver& g) { g.s.clock.advance_ms(7'300'000); });
             d.type("x");
         },
         GameEnding::game_over_answered},
    };
    for (const Case& c : cases) {
        GameDriver driver(kNoonMs);
        c.script(driver);
        EXPECT_EQ(driver.run(), GameDriver::End::prompt) << c.name;
        EXPECT_FALSE(driver.script_ran_out) << c.name;
        ASSERT_EQ(driver.ending, c.ending) << c.name;
        EXPECT_GE(driver.keeper.told.size(), 2u) << c.name << ": kept at every turn first";
        expect_forgotten(driver, c.name);
        // Forgotten once: the answered prompt does not settle the game a second time.
        EXPECT_EQ(std::count(driver.keeper.told.begin(), driver.keeper.told.end(), ""), 1)
            << c.name;
    }
}

// The farewell and the victory forget the game before their screens show, and the first ending
// settled stands: a hang-up or a kill on that screen does not bring the game back.
TEST(OneWayOut, AnEndFromOutsideOnTheFarewellOrVictoryScreenChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(GameDriver&)> reach;
        GameEnding ending;
    };
    const Case cases[] = {
        {"farewell", [](GameDriver& d) { d.type(" ").command("q"); }, GameEnding::farewell},
        {"victory",
         [](GameDriver& d) {
             d.type(" ");
             for (const auto& move : test_support::walk_commands(1, 70)) d.command(move);
             d.command("use orb");
         },
         GameEnding::victory},
    };
    for (const Case& c : cases) {
        for (const CloseReason reason : {CloseReason::hung_up, CloseReason::terminated}) {
            GameDriver driver(kNoonMs);
            c.reach(driver);
            driver.then([reason](GameDriver& d) {
                // On the end prompt, forgotten already.
                EXPECT_EQ(d.s.page_text().at(29).substr(0, 25), "Press any key to continue");
                EXPECT_EQ(d.keeper.told.back(), "");
                d.s.front_end.request_close(reason);
            });
            EXPECT_EQ(driver.run(), GameDriver::End::closed) << c.name;
            EXPECT_FALSE(driver.script_ran_out) << c.name;
            EXPECT_EQ(driver.ending, c.ending) << c.name;
            expect_forgotten(driver, c.name);
        }
    }
}

// The game over is no ending until its prompt is answered: stopped from outside on its screen,
// the game is kept, and comes back to the game over at the next start.
TEST(OneWayOut, AGameOverStoppedFromOutsideStaysKept) {
    GameDriver driver(kNoonMs);
    driver.type(" ").command("n").then([](GameDriver& d) { d.s.clock.advance_ms(7'300'000); });
    driver.then([](GameDriver& d) {
        // On the game over's end prompt.
        const auto page = d.s.page_text();
        for (std::size_t row = 0; row < deepvaults::kGameOverRows.size(); ++row)
            EXPECT_EQ(page.at(row),
                      test_support::padded(std::string(deepvaults::kGameOverRows[row])));
        EXPECT_EQ(page.at(29).substr(0, 25), "Press any key to continue");
        d.s.front_end.request_close(CloseReason::hung_up);
    });
    EXPECT_EQ(driver.run(), GameDriver::End::closed);
    EXPECT_EQ(driver.ending, GameEnding::hung_up);
    expect_kept_at_latest_turn(driver, "game over hung up");
}

TEST(OneWayOut, TheFirstReasonAFrontEndGivesStands) {
    GameDriver driver(kNoonMs);
    driver.type(" ").then([](GameDriver& d) {
        d.s.front_end.request_close(CloseReason::terminal_lost);
        d.s.front_end.request_close(CloseReason::interrupted);
    });
    EXPECT_EQ(driver.run(), GameDriver::End::closed);
    EXPECT_EQ(driver.ending, GameEnding::terminal_lost);
    expect_kept_at_latest_turn(driver, "terminal lost, then interrupted");
}

TEST(OneWayOut, PlayGameOnAFrontEndReturnsTheEnding) {
    for (const Closing& closing : kEveryClosing) {
        screen::ManualClock clock;
        screen::HeadlessFrontEnd front_end(clock);
        test_support::RecordingKeeper keeper;
        front_end.on_idle = [&] { front_end.request_close(closing.reason); };
        EXPECT_EQ(deepvaults::play_game(front_end, clock, keeper), closing.ending)
            << deepvaults::name_of(closing.ending);
    }
}

}  // namespace
