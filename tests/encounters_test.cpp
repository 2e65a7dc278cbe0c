// Examining, talking and the altar, played through whole games.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "game_driver.h"
#include "game_screens.h"
#include "world/examine_texts.h"
#include "world/victory_text.h"

namespace {

using test_support::GameDriver;
using test_support::padded;

// One row of the table behind both parameterized suites. The heading bar and the lines are views
// that own no text, so whatever they point at must outlive the tests.
struct EncounterCase {
    const char* name;
    const char* command;
    deepvaults::RoomId room;
    // Read only by RoomBoundEncounter; cases that run under Encounter alone put kNoRoom here.
    deepvaults::RoomId elsewhere;  // a room where the same command matches nothing
    std::string_view heading_bar;
    std::span<const std::string_view> lines;
};

// The talk cases need a span like the examine cases, so the single reply sits in an array of one.
// It is a named constant because a span to a temporary would dangle by the time the tests run.
const std::array<std::string_view, 1> kReply{deepvaults::kTalkReply};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const EncounterCase& c, std::ostream* out) {
    *out << c.name;
}

class Encounter : public testing::TestWithParam<EncounterCase> {};

// Walks to `room`, gives the command, and records the screen it shows.
GameDriver& play_in_room(GameDriver& driver, deepvaults::RoomId room, const char* command) {
    driver.type(" ");
    for (const auto& move : test_support::walk_commands(1, room)) driver.command(move);
    // Callers rely on this order: snapshot 0 is the room before the command, snapshot 1 is what
    // the command led to.
    return driver.snapshot().command(command).snapshot();
}

TEST_P(Encounter, ShowsItsScreenInItsRoomAndOneKeyLeaves) {
    const EncounterCase& c = GetParam();
    GameDriver driver;
    // Snapshot 2 follows the single key "k", so it must show the room again; snapshot 3 comes
    // after the command is given a second time.
    play_in_room(driver, c.room, c.command).type("k").snapshot();
    driver.command(c.command).snapshot().type("k").command("q").type("x");
    EXPECT_EQ(driver.run(), GameDriver::End::prompt);
    const auto& shown = driver.snapshots.at(1).page;
    EXPECT_EQ(shown[0], padded(std::string(c.heading_bar)));
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        EXPECT_EQ(shown[1 + i], padded(std::string(c.lines[i]))) << "line " << i;
    }
    // Every row below the text must be blank. With the one-line reply, row 0 is the bar, row 1 the
    // reply, and rows 2 to 29 are checked here. A text can therefore have at most 29 lines.
    for (std::size_t row = 1 + c.lines.size(); row < 30; ++row) EXPECT_EQ(shown[row], padded(""));
    EXPECT_EQ(driver.snapshots.at(2).room, c.room);
    // The countdown runs on between the two snapshots, so it is taken out before the frames are
    // compared.
    EXPECT_EQ(test_support::without_countdown(driver.snapshots.at(2).frame),
              test_support::without_countdown(driver.snapshots.at(0).frame));
    EXPECT_EQ(driver.snapshots.at(3).page, shown);  // the same text the second time
}

// A suite of its own, so that it can be instantiated with the creature cases only; the item cases
// have no room to give as `elsewhere`.
class RoomBoundEncounter : public Encounter {};

TEST_P(RoomBoundEncounter, MatchesNothingInAnotherRoom) {
    const EncounterCase& c = GetParam();
    GameDriver driver;
    // No "k" here, unlike in the test above: a command that matches nothing opens no screen that a
    // key would have to leave.
    play_in_room(driver, c.elsewhere, c.command).command("q").type("x");
    driver.run();
    EXPECT_EQ(test_support::without_countdown(driver.snapshots.at(0).frame),
              test_support::without_countdown(driver.snapshots.at(1).frame));
}

using namespace deepvaults;

// The same item command is tried in two rooms each, with the same text expected, and in mixed
// case.
const EncounterCase kItemCases[] = {
    {"lantern_room1", "examine lantern", 1, kNoRoom, kLanternBar, kLanternLines},
    {"lantern_room9", "EXAMINE LANTERN", 9, kNoRoom, kLanternBar, kLanternLines},
    {"orb_room2", "examine orb of virtue", 2, kNoRoom, kOrbOfVirtueBar, kOrbOfVirtueLines},
    {"orb_room70", "Examine Orb Of Virtue", 70, kNoRoom, kOrbOfVirtueBar, kOrbOfVirtueLines},
};

// Examining gives a text that depends on the room, while talking gives the same reply in all four
// mole monster rooms.
const auto kCreatureCases = testing::Values(
    EncounterCase{"mole5", "examine mole monster", 5, 4, kMoleMonsterBar, kMoleMonsterRoom5Lines},
    EncounterCase{"talk5", "talk to mole monster", 5, 6, kMoleMonsterBar, kReply},
    EncounterCase{"mole34", "examine mole monster", 34, 35, kMoleMonsterBar,
                  kMoleMonsterRoom34Lines},
    EncounterCase{"talk34", "talk to mole monster", 34, 18, kMoleMonsterBar, kReply},
    EncounterCase{"mole43", "examine mole monster", 43, 42, kMoleMonsterBar,
                  kMoleMonsterRoom43Lines},
    EncounterCase{"talk43", "talk to mole monster", 43, 44, kMoleMonsterBar, kReply},
    EncounterCase{"mole65", "examine mole monster", 65, 66, kMoleMonsterBar,
                  kMoleMonsterRoom65Lines},
    EncounterCase{"talk65", "talk to mole monster", 65, 60, kMoleMonsterBar, kReply},
    EncounterCase{"bats3", "examine bats", 3, 5, kBatsBar, kBatsRoom3Lines},
    EncounterCase{"bats10", "examine bats", 10, 9, kBatsBar, kBatsRoom10Lines},
    EncounterCase{"bats31", "examine bats", 31, 32, kBatsBar, kBatsRoom31Lines},
    EncounterCase{"bats36", "examine bats", 36, 35, kBatsBar, kBatsRoom36Lines},
    EncounterCase{"bats54", "examine bats", 54, 53, kBatsBar, kBatsRoom54Lines},
    EncounterCase{"bats63", "examine bats", 63, 62, kBatsBar, kBatsRoom63Lines});

// Becomes the last part of the test name, so each case name must be unique within its
// instantiation and hold only letters, digits and underscores.
const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Items, Encounter, testing::ValuesIn(kItemCases), kCaseName);
INSTANTIATE_TEST_SUITE_P(Creatures, Encounter, kCreatureCases, kCaseName);
INSTANTIATE_TEST_SUITE_P(Creatures, RoomBoundEncounter, kCreatureCases, kCaseName);

// A plain TEST can share the name Encounter because the parameterized tests run under prefixed
// suites such as "Items/Encounter".
TEST(Encounter, NearMissesOfTheItemCommandsMatchNothing) {
    for (const char* command : {"examine orb", "examine the lantern", "examine", "lantern"}) {
        GameDriver driver;
        // Room 1 accepts the full "examine lantern", so for the lantern commands only the wording
        // can be the reason that nothing matches.
        play_in_room(driver, 1, command).command("q").type("x");
        driver.run();
        EXPECT_EQ(test_support::without_countdown(driver.snapshots.at(0).frame),
                  test_support::without_countdown(driver.snapshots.at(1).frame))
            << command;
    }
}

TEST(Altar, OrbOutsideTheAltarRoomMatchesNothing) {
    for (const deepvaults::RoomId room : {1, 69}) {
        for (const char* command : {"use orb", "use orb of virtue"}) {
            GameDriver driver;
            play_in_room(driver, room, command).command("q").type("x");
            driver.run();
            EXPECT_EQ(driver.snapshots.at(1).room, room);
            EXPECT_EQ(test_support::without_countdown(driver.snapshots.at(0).frame),
                      test_support::without_countdown(driver.snapshots.at(1).frame))
                << command << " in room " << room;
        }
    }
}

TEST(Altar, UsingTheOrbWinsAndTheEndPromptFollowsWithoutAKey) {
    for (const char* command : {"use orb", "USE ORB OF VIRTUE"}) {
        GameDriver driver;
        driver.type(" ");
        for (const auto& move : test_support::walk_commands(1, 70)) driver.command(move);
        // The snapshot comes before "x", so the end prompt it holds must have appeared with no key
        // pressed after the command.
        driver.command(command).snapshot().type("x");
        EXPECT_EQ(driver.run(), GameDriver::End::prompt) << command;
        EXPECT_FALSE(driver.script_ran_out);
        const auto& shown = driver.snapshots.at(0).page;
        // Rows count from 1 here and the arrays from 0: row 24 is index 23, and the prompt at
        // index 29 below is row 30.
        for (int row = 1; row <= 24; ++row) {
            EXPECT_EQ(shown[row - 1], padded(std::string(deepvaults::kVictoryRows[row - 1])))
                << "row " << row;
        }
        EXPECT_EQ(shown[29], padded("Press any key to continue"));
        EXPECT_TRUE(driver.snapshots.at(0).automatic);
    }
}

}  // namespace
