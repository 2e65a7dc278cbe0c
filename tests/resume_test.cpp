// A game entered at a saved room instead of the prologue, and the state the game tells the
// front ends to come back to.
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

// The resume_state notices, oldest first.
std::vector<std::string> resume_states(const GameDriver& driver) {
    std::vector<std::string> texts;
    for (const screen::Notice& notice : driver.s.front_end.notices()) {
        if (notice.kind == screen::Notice::Kind::resume_state) texts.push_back(notice.text);
    }
    return texts;
}

// A game begun at `began_seconds` (time of day) on the clock's date, now in `room`.
deepvaults::SavedGame saved_in(GameDriver& driver, deepvaults::RoomId room, double began_seconds) {
    deepvaults::SavedGame saved;
    saved.room = room;
    saved.deadline = began_seconds + 7200;
    saved.begin_day = driver.s.clock.local_time().day;
    return saved;
}

int resume(GameDriver& driver, const deepvaults::SavedGame& saved) {
    return driver.run([&] { deepvaults::play_game(driver.state, driver.s.screen, &saved); });
}

TEST(Resume, GoesOnInTheSavedRoomWithTheCountdownTheClockGives) {
    GameDriver driver(kNoonMs);
    // Begun at 11:30: half an hour gone, an hour and a half left.
    const auto saved = saved_in(driver, 35, 11.5 * 3600);
    driver.snapshot().command("n").snapshot().command("q").type("x");
    EXPECT_EQ(resume(driver, saved), 0);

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
    EXPECT_EQ(resume(driver, saved), 0);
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
    EXPECT_EQ(resume(driver, saved), 0);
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
        EXPECT_EQ(driver.run(), 0) << ending.what;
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
    EXPECT_EQ(resume(driver, saved), 0);
    const auto texts = resume_states(driver);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(deepvaults::parse_saved_game(texts.front()), saved);
    EXPECT_EQ(texts.back(), "");
}

}  // namespace
