// Whole games on the headless screen: scripted keys, a hand-moved clock, the screen read back.
#include <gtest/gtest.h>

#include <string>

#include "game_driver.h"
#include "game_screens.h"
#include "world/prologue_text.h"

namespace {

using test_support::GameDriver;
using test_support::padded;
using test_support::without_countdown;

// Twelve blanks, a plus, 28 dashes and a plus make 42 columns; padded() brings the row to the
// screen's width so that it can be compared with a whole row read back.
const std::string kTitleEdge = padded("            +----------------------------+");
// The hex escape ends at the blank after it. A hex digit in that place would be read as part of
// the escape, so keep the blank if the title changes.
const std::string kTitleMiddle = padded("            \xA6  Deepvaults Of Morrowgrim  \xA6");
const std::string kCompassFrameLeft = "][][][][][][][][][][][][][][][][][] ";
const std::string kCompassFrameRight = " ][][][][][][][][][][][][][][][][][][][";
const std::string kHint = padded("If you are stuck just type HELP.");
const std::string kBlank(80, ' ');

// A closed side leaves a blank in place of its letter, so the row keeps its width and the plus its
// column. The two frame halves must therefore fill the 80 columns together with the five
// characters between them. With west false and east true the middle reads as a blank, " + " and
// "E".
std::string compass_middle(bool west, bool east) {
    return kCompassFrameLeft + (west ? "W" : " ") + " + " + (east ? "E" : " ") + kCompassFrameRight;
}

TEST(WholeGame, StartUpNamesTheWindowAndShowsThePrologueUntilAKey) {
    GameDriver driver;
    // These calls queue a script that run() plays later. The first snapshot is taken before the
    // blank that leaves the prologue and the second after it; "q" then asks for the end and "x"
    // answers the end prompt.
    driver.snapshot().type(" ").snapshot().command("q").type("x");
    EXPECT_EQ(driver.run(), GameDriver::End::prompt);
    EXPECT_EQ(driver.s.front_end.title(), "Deepvaults Of Morrowgrim - v1.0");
    EXPECT_EQ(driver.s.front_end.icon().size, 50);
    const auto& prologue = driver.snapshots.at(0).page;
    for (int row = 1; row <= 25; ++row) {
        // Rows are counted from 1 here to match the failure message, hence the minus one in both
        // indexes. The prologue fills 25 of the page's 30 rows and the rest must be blank.
        EXPECT_EQ(prologue[row - 1], padded(std::string(deepvaults::kPrologueRows[row - 1])))
            << "row " << row;
    }
    for (int row = 26; row <= 30; ++row) EXPECT_EQ(prologue[row - 1], kBlank);
    EXPECT_EQ(driver.snapshots.at(1).page[17].substr(0, 22), "__Narrow Entrance Hall");
    // 7200 seconds are the 120 minutes that the countdown shows on the first turn.
    EXPECT_EQ(driver.state.allowance_seconds, 7200);
}

TEST(WholeGame, PrologueWaitsForAFreshKeyAndDeadlineCountsFromIt) {
    GameDriver driver;
    // tap() acts at once, while the calls on the driver wait for run(). That is what puts this key
    // ahead of the prologue. If it counted, the first snapshot would show a room.
    driver.s.tap('a');  // typed before the prologue was drawn: discarded
    driver.snapshot().wait_ms(10 * 60 * 1000).type("\r").snapshot().command("q").type("x");
    EXPECT_EQ(driver.run(), GameDriver::End::prompt);
    EXPECT_EQ(driver.snapshots.at(0).page[4].substr(0, 10), "__Prologue");
    // Ten minutes on the prologue cost nothing: the first turn starts with 120 minutes.
    EXPECT_EQ(driver.snapshots.at(1).frame[1].substr(31, 14), " [   120: 0  ]");
}

TEST(WholeGame, Room1ScreenRowByRow) {
    GameDriver driver;
    driver.type(" ").snapshot().command("q").type("x");
    driver.run();
    const auto& rows = driver.snapshots.at(0).frame;
    // rows[1] is compared with itself here, which keeps the list's indexes equal to the screen's
    // rows; the countdown it holds gets its own check after the loop.
    const std::vector<std::string> expected_top{kBlank, rows[1],    kBlank,       kBlank,
                                                kBlank, kTitleEdge, kTitleMiddle, kTitleEdge,
                                                kBlank, kBlank,     kBlank};
    for (std::size_t i = 0; i < expected_top.size(); ++i) EXPECT_EQ(rows[i], expected_top[i]) << i;
    EXPECT_EQ(rows[1], padded(std::string(31, ' ') + " [   120: 0  ]"));
    EXPECT_EQ(rows[11], padded(std::string(38, ' ') + "N"));
    EXPECT_EQ(rows[12], compass_middle(false, false));
    // Room 1 has a way north and no other, so the row where an S would stand is blank.
    EXPECT_EQ(rows[13], kBlank);
    EXPECT_EQ(rows[14], kBlank);
    EXPECT_EQ(rows[15], kHint);
    EXPECT_EQ(rows[16], kBlank);
    // The heading takes 22 columns and the underscores the other 58, which fills the row without
    // padding.
    EXPECT_EQ(rows[17], "__Narrow Entrance Hall" + std::string(58, '_'));
    EXPECT_EQ(rows[22], std::string(80, '_'));
    EXPECT_EQ(rows[23], padded("> "));
    EXPECT_EQ(rows[24], kBlank);
}

TEST(WholeGame, CompassOfRoom35ShowsNorthEastSouth) {
    GameDriver driver;
    driver.type(" ");
    for (const auto& move : test_support::walk_commands(1, 35)) driver.command(move);
    driver.snapshot().command("q").type("x");
    driver.run();
    const auto& shot = driver.snapshots.at(0);
    // Confirms that the walk arrived, so that a wrong compass below points at the compass and not
    // at the route.
    EXPECT_EQ(shot.room, 35);
    EXPECT_EQ(shot.frame[11], padded(std::string(38, ' ') + "N"));
    EXPECT_EQ(shot.frame[12], compass_middle(false, true));
    EXPECT_EQ(shot.frame[13], padded(std::string(38, ' ') + "S"));
}

TEST(WholeGame, WalkToTheAltarWithMixedCommandFormsScrollsItsLongText) {
    GameDriver driver;
    driver.type(" ");
    // Thirteen moves that mix single letters, whole words, "go" with a direction, upper and lower
    // case, and blanks around the word. Any form that was not understood would leave the walk
    // short of room 70.
    const char* moves[] = {"n", " N ", "go west", "NORTH", "north", "Go North", "w",
                           "n", "n",   "WEST",    "n",     "n",     "  w"};
    for (const char* move : moves) driver.command(move);
    driver.then([](GameDriver& d) {
        // The saved page holds the location screen as the turn drew it, before any typing.
        d.snapshots.push_back({screen::page_text(d.s.screen.model().page(1)),
                               d.frame_text_or_page(), d.state.current_room, false});
    });
    driver.command("q").type("x");
    EXPECT_EQ(driver.run(), GameDriver::End::prompt);
    // Every frame of a whole game says the rows that changed, and none merely repeats the last.
    EXPECT_GT(driver.s.front_end.frames_pushed(), 50u);
    // The frame count checked just before shows that there were plenty of frames to judge, so a
    // zero here does not come from an idle run.
    EXPECT_EQ(driver.s.front_end.frames_breaking_contract(), 0u);
    const auto& shot = driver.snapshots.at(0);
    EXPECT_EQ(shot.room, 70);
    const auto& page = shot.page;
    // The long text pushes the screen up by eight rows compared with room 1: the N moves from row
    // 11 to 3, the hint from 15 to 7 and the heading from 17 to 9. The title stood on rows 5 to 7,
    // so it is gone altogether.
    for (const auto& row : page) EXPECT_NE(row, kTitleMiddle);
    EXPECT_EQ(page[3], padded(std::string(38, ' ') + "N"));
    EXPECT_EQ(page[4], compass_middle(false, true));
    EXPECT_EQ(page[5], kBlank);
    EXPECT_EQ(page[7], kHint);
    EXPECT_EQ(page[9].substr(0, 25), "__The Altar of the Damned");
    // This rule is 79 underscores and a blank, unlike the 80 underscores under room 1's text.
    EXPECT_EQ(page[27], std::string(79, '_') + " ");
    EXPECT_EQ(page[28], padded("> "));
    EXPECT_EQ(page[29], kBlank);
    // While typing, everything stands one row higher and row 29 is empty.
    EXPECT_EQ(shot.frame[8].substr(0, 25), "__The Altar of the Damned");
    // Index 28 is row 29 counted from one. The prompt, at index 28 on the saved page, has moved up
    // to 27.
    EXPECT_EQ(shot.frame[28], kBlank);
}

TEST(WholeGame, CommandsThatDoNothingRedrawTheSameScreen) {
    // Among these are an unknown word, an empty line, a direction with no exit, and "go" with two
    // blanks, which is not understood although "go west" with one is. Each command gets a new
    // game, so none can hide the effect of another.
    for (const char* command : {"xyzzy", "", "s", "go  north", "take lantern", "talk",
                                "use lantern", "examine orb", "use orb", "examine bats"}) {
        GameDriver driver;
        driver.type(" ").snapshot().command(command).snapshot().command("q").type("x");
        driver.run();
        // The lines below index without a bounds check, so a missing snapshot has to end the test
        // here.
        ASSERT_EQ(driver.snapshots.size(), 2u) << command;
        EXPECT_EQ(driver.snapshots[1].room, 1) << command;
        // Time runs between the two snapshots, so the countdown row is left out of the comparison.
        EXPECT_EQ(without_countdown(driver.snapshots[0].frame),
                  without_countdown(driver.snapshots[1].frame))
            << command;
    }
}

TEST(WholeGame, NorthFromRoom1StopsInRoom2) {
    GameDriver driver;
    driver.type(" ").command("n").snapshot().command("q").type("x");
    driver.run();
    EXPECT_EQ(driver.snapshots.at(0).room, 2);
    EXPECT_EQ(driver.snapshots.at(0).frame[17].substr(0, 21), "__Twisting Passageway");
}

TEST(WholeGame, HelpNeedsTwoKeyPressesAndAKeyTypedWhileDrawingDoesNotCount) {
    GameDriver driver;
    // Snapshot 0 is the help screen, 1 is taken after "a" has ended the pause with help still up,
    // and 2 after "b" has returned to the room.
    driver.type(" ").command("help").snapshot().type("a").snapshot().type("b").snapshot();
    // "h", Enter and "x" are typed in one go, so "x" arrives while help is being drawn and is
    // dropped. Snapshots 3 and 4 must then still show help, and "d" is the key that leaves for
    // snapshot 5.
    driver.type("h\rx").snapshot().type("c").snapshot().type("d").snapshot();
    driver.command("q").type("x");
    EXPECT_EQ(driver.run(), GameDriver::End::prompt);
    const auto& help = driver.snapshots.at(0).page;
    // The box as the game has always shown it, its typing slips included.
    const std::string rule(79, '_');
    // One backslash, 77 blanks and one backslash give 79 columns, the width of the rule.
    const std::string empty_box_row = "\\" + std::string(77, ' ') + "\\";
    const std::vector<std::string> expected = {
        "",
        rule,
        empty_box_row,
        "\\ Deepvaults Of Morrowgrim -- Basic Controls                                  \\",
        empty_box_row,
        "\\ North, South, East, or West - Move in available location                    \\",
        "\\ Examine - Item or Object    - Allows the player to examine an item or object\\",
        "\\ Use - Item                  - Use and item                                  \\",
        "\\ Take - Item                 - Take or move an Item                          \\",
        "\\ Talk                        - Talk to another character                     \\",
        "\\ inventory                   - View your inventory                           \\",
        "\\ Help                        - Brings up this screen                         \\",
        "\\ End                         - End's game                                    \\",
        empty_box_row,
        "\\ *Everything from items, characters, and objects have a capital letter.*     \\",
        rule,
        "",
        "PRESS ANY KEY...",
    };
    // Compares the first 18 rows, as many as the list holds; the rows below them are not looked
    // at.
    for (std::size_t row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(help[row], padded(expected[row])) << "row " << row + 1;
    }
    EXPECT_EQ(driver.snapshots.at(1).page, help);  // the first key only ends the pause
    EXPECT_EQ(driver.snapshots.at(2).room, 1);     // the second leaves
    EXPECT_EQ(driver.snapshots.at(2).frame[17].substr(0, 8), "__Narrow");
    EXPECT_EQ(driver.snapshots.at(3).page, help);  // "x" came while it was drawn
    EXPECT_EQ(driver.snapshots.at(4).page, help);
    EXPECT_EQ(driver.snapshots.at(5).frame[17].substr(0, 8), "__Narrow");
}

TEST(WholeGame, InventoryForEveryFormNeedsOneKey) {
    for (const char* command : {"i", "inv", "items", "inventory"}) {
        GameDriver driver;
        driver.type(" ").command(command).snapshot().type("k").snapshot();
        // The "x" right behind Enter comes while the inventory is drawn and must not close it:
        // snapshot 2 still shows the list, and the "k" after it leads back to the room in snapshot
        // 3.
        driver.type(std::string(command) + "\rx").snapshot().type("k").snapshot();
        driver.command("q").type("x");
        EXPECT_EQ(driver.run(), GameDriver::End::prompt);
        const auto& inventory = driver.snapshots.at(0).page;
        EXPECT_EQ(inventory[0], padded("INVENTORY..."));
        EXPECT_EQ(inventory[1], kBlank);
        EXPECT_EQ(inventory[2], padded("-An old dented tin Lantern to vanquish the darkness."));
        EXPECT_EQ(inventory[3], padded("-The Orb of Virtue glows with an ethereal light."));
        EXPECT_EQ(inventory[4], kBlank);
        EXPECT_EQ(inventory[5], padded("PRESS ANY KEY..."));
        EXPECT_EQ(driver.snapshots.at(1).frame[17].substr(0, 8), "__Narrow") << command;
        EXPECT_EQ(driver.snapshots.at(2).page, inventory) << command;
        EXPECT_EQ(driver.snapshots.at(3).frame[17].substr(0, 8), "__Narrow") << command;
    }
}

TEST(WholeGame, InventoryLeavesOutAnItemNotHeld) {
    GameDriver driver;
    // Runs as a step of the script, after the prologue has been left and before the inventory is
    // asked for.
    driver.type(" ").then([](GameDriver& d) { d.state.lantern_held = 0; });
    driver.command("i").snapshot().type("k").command("q").type("x");
    driver.run();
    const auto& inventory = driver.snapshots.at(0).page;
    // The list closes up when an item is missing: the Orb takes the Lantern's row 2, and the key
    // prompt moves from row 5 to 4.
    EXPECT_EQ(inventory[2], padded("-The Orb of Virtue glows with an ethereal light."));
    EXPECT_EQ(inventory[3], kBlank);
    EXPECT_EQ(inventory[4], padded("PRESS ANY KEY..."));
}

TEST(WholeGame, EveryEndCommandSaysFarewellThenEndsOnOneKey) {
    for (const char* command : {"q", "end", "quit", "exit", " Quit "}) {
        GameDriver driver;
        driver.type(" ").command(command).snapshot().type("x");
        EXPECT_EQ(driver.run(), GameDriver::End::prompt) << command;
        // The single "x" must be enough. A game that wanted a second key would find the script
        // empty.
        EXPECT_FALSE(driver.script_ran_out) << command;
        const auto& farewell = driver.snapshots.at(0).page;
        EXPECT_EQ(farewell[0], padded(std::string(79, '_')));
        EXPECT_EQ(farewell[2],
                  padded(" Thank you for playing -Deepvaults Of Morrowgrim-. Until next time, "
                         "the evil"));
        EXPECT_EQ(farewell[3], padded(" shall return."));
        EXPECT_EQ(farewell[5], padded(std::string(79, '_')));
        EXPECT_EQ(farewell[29], padded("Press any key to continue"));
    }
}

// The countdown on row 2 in seconds.
int shown_seconds(const std::string& row) {
    // ADD_FAILURE records the row and carries on, so the offending text is reported even if stoi
    // then throws on it.
    if (row.substr(31, 4) != " [  ") ADD_FAILURE() << "no countdown in: " << row;
    // Minutes stand in columns 35 to 38 and seconds in 40 and 41, both padded with blanks that
    // stoi skips: " 120" and " 0" give 120 * 60 + 0 = 7200.
    return std::stoi(row.substr(35, 4)) * 60 + std::stoi(row.substr(40, 2));
}

TEST(WholeGame, CountdownRunsOnThroughMidnight) {
    constexpr std::int64_t kMinute = 60'000;
    // Two hours from 23:30 end at 01:30, so the time of day falls back to zero thirty minutes into
    // the game.
    GameDriver driver(23 * 60 * kMinute + 30 * kMinute);  // begin at 23:30
    // Help serves as a place to wait: "a" ends its pause, the clock moves on 40 minutes, and "b"
    // leaves it for a new turn with a fresh countdown.
    driver.type(" ").command("h").type("a").wait_ms(40 * kMinute).type("b").snapshot();
    // Stops half a minute short of the deadline. The last wait adds those 30 seconds, which makes
    // 120 minutes of waiting, and the script's own time carries the clock past the end.
    driver.command("h").type("a").wait_ms(80 * kMinute - 30'000).type("b").snapshot();
    driver.command("h").type("a").wait_ms(30'000).type("b").snapshot().type("z");
    EXPECT_EQ(driver.run(), GameDriver::End::prompt);
    EXPECT_FALSE(driver.script_ran_out);
    // 00:10: eighty minutes left, less the few seconds the script itself takes.
    const int at_ten_past = shown_seconds(driver.snapshots.at(0).frame[1]);
    EXPECT_GT(at_ten_past, 80 * 60 - 10);
    EXPECT_LE(at_ten_past, 80 * 60);
    const int just_before_half_past_one = shown_seconds(driver.snapshots.at(1).frame[1]);
    // The script has used up some seconds by now, so the countdown is under 30 but must not have
    // reached zero.
    EXPECT_GT(just_before_half_past_one, 0);
    EXPECT_LT(just_before_half_past_one, 30);
    // Just after 01:30 time has run out.
    EXPECT_EQ(driver.snapshots.at(2).page[0].substr(0, 11), "__Game Over");
}

// A laptop suspended during a game: the pacing clock stands still while the wall clock runs on.
// Woken thirteen hours later, the game is long over; a short suspend costs only its own time.
TEST(WholeGame, TimeAsleepInASuspendCountsAgainstTheCountdown) {
    constexpr std::int64_t kHourMs = 3'600'000;
    struct Case {
        const char* name;
        // A time of day, not a length of sleep: the game begins at 01:00, so thirteen hours asleep
        // means waking at 14:00.
        std::int64_t wake_at_ms;
        bool game_over;
    };
    for (const Case& c : {Case{"thirteen hours", 14 * kHourMs, true},
                          Case{"half an hour", 1 * kHourMs + kHourMs / 2, false}}) {
        GameDriver driver(1 * kHourMs);  // begin at 01:00
        driver.type(" ").command("h").type("a");
        // Sets the time of day directly instead of using wait_ms, to stand for a sleep. The lambda
        // holds c by reference, which works because run() is called within the same pass of the
        // loop.
        driver.then([&](GameDriver& d) { d.s.clock.set_time_of_day_ms(c.wake_at_ms); });
        driver.type("b").snapshot();
        // The game-over screen takes one key to end, while a game still running needs "q" and then
        // a key.
        if (c.game_over) {
            driver.type("z");  // ends the game-over screen
        } else {
            driver.command("q").type("x");
        }
        EXPECT_EQ(driver.run(), GameDriver::End::prompt) << c.name;
        EXPECT_FALSE(driver.script_ran_out) << c.name;
        const auto& seen = driver.snapshots.at(0);
        if (c.game_over) {
            EXPECT_EQ(seen.page[0].substr(0, 11), "__Game Over") << c.name;
        } else {
            const int left = shown_seconds(seen.frame[1]);
            // Half an hour of the 120 minutes is gone, which leaves 5400 seconds; the ten seconds
            // of slack are for the time the script takes.
            EXPECT_GT(left, 90 * 60 - 10) << c.name;
            EXPECT_LE(left, 90 * 60) << c.name;
        }
    }
}

}  // namespace
