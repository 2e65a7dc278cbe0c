// A game entered at a saved room instead of the prologue, and the state the game hands its
// keeper to come back to.
#include "game/resume.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// A kept game of the version before the check line, as the game wrote it.
std::string first_version_text(deepvaults::RoomId room, const std::string& allowance,
                               const std::string& deadline, std::int64_t begin_day) {
    return "Deepvaults Of Morrowgrim saved game 1\nstage location\nroom " + std::to_string(room) +
           "\nlantern 1\norb 1\nallowance " + allowance + "\ndeadline " + deadline +
           "\nbegin-day " + std::to_string(begin_day) + "\n";
}

// The countdown's minutes on a location screen's row 2, or -1 when it shows something else
// (an overflow's '%').
int countdown_minutes(const std::string& row) {
    const std::string field = row.substr(31, 14);
    int minutes = -1;
    int seconds = -1;
    char end[4] = {};
    if (std::sscanf(field.c_str(), " [ %d:%d %3s", &minutes, &seconds, end) != 3 ||
        std::string(end) != "]")
        return -1;
    return minutes;
}

struct Implausible {
    const char* what;
    std::string allowance;
    std::string deadline;  // begun at 10:00 unless said
    std::int64_t days_ahead;
};

// A kept game no player can have left is set aside, never gone on with: a new game begins, its
// countdown right, and it ends when its time runs out.
TEST(Resume, AGameNoPlayerCanHaveLeftIsSetAsideAndANewGameRunsItsTime) {
    for (const Implausible& kept : {
             Implausible{"begun 40000 days ahead (one bit flipped)", "120 0 7200", "43200", 40000},
             Implausible{"begun on the greatest day", "120 0 7200", "43200", 99'999'999 - 20'000},
             Implausible{"begun the day after tomorrow", "120 0 7200", "43200", 2},
             Implausible{"begun more than ten years ago", "120 0 7200", "43200", -3654},
             Implausible{"begun 27 hours from now", "120 0 7200", "61200", 1},
             Implausible{"an allowance of 100000 minutes", "100000 0 6000000", "6036000", 0},
         }) {
        SCOPED_TRACE(kept.what);
        GameDriver driver(kNoonMs);
        const std::int64_t today = driver.s.clock.local_time().day;
        const std::string text =
            first_version_text(35, kept.allowance, kept.deadline, today + kept.days_ahead);
        driver.keeper.kept = text;
        driver.snapshot().type(" ").snapshot().then(
            [](GameDriver& d) { d.s.clock.advance_ms(7'200'000); });
        driver.snapshot().type("x");
        EXPECT_EQ(driver.run(), GameDriver::End::prompt);
        ASSERT_EQ(driver.snapshots.size(), 3u);
        EXPECT_EQ(driver.snapshots.at(0).page.at(4).substr(0, 10), "__Prologue");
        EXPECT_EQ(driver.keeper.set_aside_texts, std::vector<std::string>{text});
        EXPECT_EQ(driver.snapshots.at(1).frame.at(1).substr(31, 14), " [   120: 0  ]");
        EXPECT_EQ(driver.snapshots.at(2).page.at(0).substr(0, 11), "__Game Over");
    }
}

struct Plausible {
    const char* what;
    std::string deadline;
    std::int64_t days_ahead;
    int minutes_shown;  // -1: the game is over at once
};

TEST(Resume, AGameAPlayerCanHaveLeftGoesOn) {
    for (const Plausible& kept : {
             Plausible{"begun ten years ago", "43200", -3653, -1},
             Plausible{"begun a month ago", "43200", -30, -1},
             Plausible{"begun an hour ago", "46800", 0, 60},
             Plausible{"begun an hour from now (the clock set back)", "54000", 0, 180},
             Plausible{"begun 26 hours from now (flown west)", "57600", 1, 1680},
         }) {
        SCOPED_TRACE(kept.what);
        GameDriver driver(kNoonMs);
        const std::int64_t today = driver.s.clock.local_time().day;
        driver.keeper.kept =
            first_version_text(35, "120 0 7200", kept.deadline, today + kept.days_ahead);
        driver.snapshot();
        driver.run();
        EXPECT_TRUE(driver.keeper.set_aside_texts.empty());
        const auto& shown = driver.snapshots.at(0);
        if (kept.minutes_shown < 0) {
            EXPECT_EQ(shown.page.at(0).substr(0, 11), "__Game Over");
        } else {
            EXPECT_EQ(shown.room, 35);
            EXPECT_EQ(countdown_minutes(shown.frame.at(1)), kept.minutes_shown);
        }
    }
}

// A kept file of the version without a check, every one of its bits flipped in turn: a flip
// that is not set aside goes on with a countdown no longer than the allowance (and the hour a
// clock may have been set back), a room of the caves, never an overflow.
TEST(Resume, EveryBitFlipOfAFirstVersionFileIsSetAsideOrHarmless) {
    GameDriver today_driver(kNoonMs);
    const std::int64_t today = today_driver.s.clock.local_time().day;
    const std::string good = first_version_text(35, "120 0 7200", "43200.099999999999", today);
    int set_aside = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = good;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            // A text that does not parse is set aside (ADamagedKeptGameIsSetAside...): only
            // the games it may still hold are played.
            if (!deepvaults::parse_saved_game(flipped)) {
                ++set_aside;
                continue;
            }
            GameDriver driver(kNoonMs);
            driver.step_gap_ms = 10;
            driver.keeper.kept = flipped;
            driver.snapshot();
            driver.run();
            const auto& shown = driver.snapshots.at(0);
            if (!driver.keeper.set_aside_texts.empty()) {
                ++set_aside;
                EXPECT_EQ(shown.page.at(4).substr(0, 10), "__Prologue") << flipped;
            } else if (shown.page.at(0).substr(0, 11) != "__Game Over") {
                const int minutes = countdown_minutes(shown.frame.at(1));
                // No more than a clock set back could give a game a player left.
                const int most = static_cast<int>(7200 + deepvaults::kClockSetBackSeconds) / 60;
                EXPECT_TRUE(minutes >= 0 && minutes <= most) << flipped << shown.frame.at(1);
                EXPECT_TRUE(shown.room >= 1 && shown.room <= deepvaults::kRoomCount) << flipped;
            }
        }
    }
    EXPECT_GT(set_aside, 0);
}

}  // namespace
