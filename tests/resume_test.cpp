// A game entered at a saved room instead of the prologue, and the state the game hands its
// keeper to come back to.
#include "game/resume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play.h"
#include "game_driver.h"
#include "world/room_catalogue.h"
#include "world/saved_game.h"

namespace {

using test_support::GameDriver;

constexpr std::int64_t kNoonMs = 12 * 3'600'000LL;

// What the keeper was told, oldest first: each turn's state, "" for each time it forgot.
std::vector<std::string> resume_states(const GameDriver& driver) {
    return driver.keeper.told;
}

// A game begun at `began_seconds` (time of day) on the clock's date, now in `room`.
deepvaults::SavedGame saved_in(GameDriver& driver, deepvaults::RoomId room, double began_seconds) {
    deepvaults::SavedGame saved;
    saved.room = room;
    saved.deadline = began_seconds + 7200;
    saved.begin_day = driver.s.clock.local_time().day;
    return saved;
}

GameDriver::End resume(GameDriver& driver, const deepvaults::SavedGame& saved) {
    driver.keeper.kept = deepvaults::to_text(saved);
    return driver.run();
}

TEST(Resume, GoesOnInTheSavedRoomWithTheCountdownTheClockGives) {
    GameDriver driver(kNoonMs);
    // Begun at 11:30: half an hour gone, an hour and a half left.
    const auto saved = saved_in(driver, 35, 11.5 * 3600);
    driver.snapshot().command("n").snapshot().command("q").type("x");
    EXPECT_EQ(resume(driver, saved), GameDriver::End::prompt);

    const auto& first = driver.snapshots.at(0);
    EXPECT_EQ(first.room, 35);
    EXPECT_EQ(driver.s.front_end.title(), "Deepvaults Of Morrowgrim - v1.0");
    EXPECT_EQ(first.frame.at(1).substr(31, 14), " [    90: 0  ]");
    EXPECT_EQ(first.frame.at(11).substr(38, 1), "N");  // room 35: north, south or east
    EXPECT_EQ(first.frame.at(12).substr(36, 5), "  + E");
    EXPECT_EQ(driver.snapshots.at(1).room,
              deepvaults::neighbour_of(35, deepvaults::Direction::North));
    EXPECT_EQ(driver.state.deadline, saved.deadline);
}

TEST(Resume, ADeadlineThatPassedMeanwhileEndsTheGameAtOnce) {
    GameDriver driver(kNoonMs);
    const auto saved = saved_in(driver, 12, 9 * 3600);  // three hours ago
    driver.snapshot().type("x");
    EXPECT_EQ(resume(driver, saved), GameDriver::End::prompt);
    EXPECT_EQ(driver.snapshots.at(0).page.at(0).substr(0, 11), "__Game Over");
    EXPECT_EQ(driver.snapshots.at(0).page.at(29).substr(0, 25), "Press any key to continue");
    ASSERT_FALSE(resume_states(driver).empty());
    EXPECT_EQ(resume_states(driver).back(), "") << "an ended game is not come back to";
}

TEST(Resume, CountdownRunsOnAcrossMidnightFromTheSavedDate) {
    GameDriver driver(10 * 60'000);                 // 00:10
    auto saved = saved_in(driver, 1, 23.5 * 3600);  // begun at 23:30 the day before
    saved.begin_day -= 1;
    driver.snapshot().command("q").type("x");
    EXPECT_EQ(resume(driver, saved), GameDriver::End::prompt);
    EXPECT_EQ(driver.snapshots.at(0).frame.at(1).substr(31, 14), " [    80: 0  ]");
}

// Played from the prologue: each turn tells the state to come back to, the end tells nothing.
TEST(Resume, EveryTurnTellsItsStateAndEveryEndTellsNothing) {
    struct Ending {
        const char* what;
        std::vector<std::string> commands;
        bool time_runs_out;
    };
    for (const Ending& ending :
         {Ending{"farewell", {"n", "q"}, false}, Ending{"game over", {"n"}, true}}) {
        GameDriver driver(kNoonMs);
        driver.type(" ");
        for (const auto& command : ending.commands) driver.command(command);
        if (ending.time_runs_out) {
            driver.then([](GameDriver& d) { d.s.clock.advance_ms(7'300'000); });
        }
        driver.type("x");
        EXPECT_EQ(driver.run(), GameDriver::End::prompt) << ending.what;
        const auto texts = resume_states(driver);
        ASSERT_GE(texts.size(), 3u) << ending.what;
        const auto first = deepvaults::parse_saved_game(texts.at(0));
        const auto second = deepvaults::parse_saved_game(texts.at(1));
        ASSERT_TRUE(first && second) << texts.at(0);
        EXPECT_EQ(first->room, 1);
        EXPECT_EQ(second->room, 2);
        EXPECT_EQ(first->deadline, driver.state.deadline);
        EXPECT_EQ(first->begin_day, driver.state.begin_day);
        EXPECT_EQ(texts.back(), "") << ending.what;
    }
}

TEST(Resume, VictoryTellsNothingToComeBackTo) {
    GameDriver driver(kNoonMs);
    deepvaults::SavedGame saved = saved_in(driver, 70, 11.9 * 3600);
    driver.command("use orb").type("x");
    EXPECT_EQ(resume(driver, saved), GameDriver::End::prompt);
    const auto texts = resume_states(driver);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(deepvaults::parse_saved_game(texts.front()), saved);
    for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_EQ(texts[i], "") << i;
}

// The victory and the farewell forget the game before their screens, so that a page reloaded
// at their end prompt does not come back to a game already won or left.
TEST(Resume, TheFarewellForgetsTheGameBeforeItsPrompt) {
    GameDriver driver(kNoonMs);
    driver.keeper.kept = deepvaults::to_text(saved_in(driver, 5, 11.9 * 3600));
    driver.command("q").then([](GameDriver& d) {
        // At the end prompt: the keeper holds nothing now.
        EXPECT_EQ(d.s.page_text().at(29).substr(0, 25), "Press any key to continue");
        EXPECT_EQ(d.keeper.kept, "");
    });
    EXPECT_EQ(driver.run(), GameDriver::End::closed);
    EXPECT_EQ(driver.keeper.kept, "");
}

// A game closed from outside stays kept, at its latest turn.
TEST(Resume, AClosedGameStaysKeptAtItsLatestTurn) {
    GameDriver driver(kNoonMs);
    driver.type(" ").command("n").type("x");  // the script runs out at room 2's prompt
    EXPECT_EQ(driver.run(), GameDriver::End::closed);
    const auto kept = deepvaults::parse_saved_game(driver.keeper.kept);
    ASSERT_TRUE(kept) << driver.keeper.kept;
    EXPECT_EQ(kept->room, 2);
}

// A damaged or foreign text is set aside, and a new game begins at the prologue.
TEST(Resume, ADamagedKeptGameIsSetAsideAndANewGameBegins) {
    for (const std::string& damaged :
         {std::string("Deepvaults Of Morrowgrim saved game 0\n"), std::string("garbage")}) {
        GameDriver driver(kNoonMs);
        driver.keeper.kept = damaged;
        driver.snapshot().type(" ").command("n").command("q").type("x");
        EXPECT_EQ(driver.run(), GameDriver::End::prompt);
        EXPECT_EQ(driver.keeper.set_aside_texts, std::vector<std::string>{damaged});
        EXPECT_EQ(driver.snapshots.at(0).page.at(4).substr(0, 10), "__Prologue");
        EXPECT_EQ(driver.keeper.told.at(0).empty(), false);
        EXPECT_EQ(deepvaults::parse_saved_game(driver.keeper.told.at(0))->room, 1);
    }
}

}  // namespace
