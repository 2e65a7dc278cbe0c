// The words each screen tells the front ends for screen readers: whole headless games, the
// newest screen texts said checked after every step against the texts the world holds.
#include "game/screen_words.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "game_driver.h"
#include "game_screens.h"
#include "support/screen_words_checks.h"
#include "world/command_chain.h"
#include "world/examine_texts.h"
#include "world/menu_texts.h"
#include "world/prologue_text.h"
#include "world/room_catalogue.h"

namespace {

using deepvaults::RoomId;
using test_support::GameDriver;
using test_support::kEndPromptWords;
using test_support::lines_of;
using test_support::room_words;
using test_support::text_screen_words;
using test_support::trimmed;
using test_support::WordLines;

std::vector<std::string> screen_words_heard(const GameDriver& driver) {
    return driver.s.front_end.texts_said(screen::Said::Call::screen_text);
}

struct Step {
    std::string keys;
    std::vector<WordLines> screens;  // the screens whose words this step brings, in order
};

// Plays the steps one by one, the last of which ends at the end prompt, and checks after each
// the screen texts said it brought.
void play_and_check(const std::vector<Step>& steps) {
    GameDriver driver;
    std::size_t heard_before = 0;
    std::vector<std::string> failures;
    const auto check_step = [&](std::size_t index) {
        const std::vector<std::string> heard = screen_words_heard(driver);
        const Step& step = steps[index];
        const std::string name = "step " + std::to_string(index) + " \"" + step.keys + "\"";
        ASSERT_EQ(heard.size() - heard_before, step.screens.size()) << name;
        for (std::size_t i = 0; i < step.screens.size(); ++i) {
            EXPECT_TRUE(
                test_support::words_match(lines_of(heard[heard_before + i]), step.screens[i]))
                << name;
        }
        heard_before = heard.size();
    };
    // The prologue tells its words before any key.
    driver.then([&](GameDriver&) {
        ASSERT_EQ(screen_words_heard(driver).size(), 1u);
        heard_before = 1;
    });
    for (std::size_t i = 0; i < steps.size(); ++i) {
        driver.type(steps[i].keys).then([&check_step, i](GameDriver&) { check_step(i); });
    }
    driver.type("x");  // the key the end prompt waits for
    EXPECT_EQ(driver.run(), GameDriver::End::prompt);
    EXPECT_FALSE(driver.script_ran_out);
}

// The moves of a walk, each with the room it reaches.
std::vector<Step> walk(RoomId from, RoomId to) {
    std::vector<Step> steps;
    RoomId room = from;
    for (const std::string& move : test_support::walk_commands(from, to)) {
        const std::string words = "NESW";
        room = *deepvaults::neighbour_of(room, deepvaults::kDirections[words.find(move[0])]);
        steps.push_back({move + "\r", {room_words(room)}});
    }
    return steps;
}

TEST(ScreenWords, PrologueSaysItsParagraphsWithTheHeadingAndTheBeginPrompt) {
    GameDriver driver;
    driver.type(" ").command("q").type("x");
    EXPECT_EQ(driver.run(), GameDriver::End::prompt);
    const WordLines prologue = lines_of(screen_words_heard(driver).at(0));
    // The heading, then each block of the world's rows (between empty rows) as one line: the
    // legend, the player's lot, the question and the begin prompt.
    WordLines expected{"Prologue"};
    const auto rows = std::span(deepvaults::kPrologueRows);
    std::size_t block_start = 6;
    for (std::size_t row = 6; row <= rows.size(); ++row) {
        if (row < rows.size() && !trimmed(rows[row]).empty()) continue;
        if (row > block_start)
            expected.push_back(
                test_support::paragraph(rows.subspan(block_start, row - block_start)));
        block_start = row + 1;
    }
    ASSERT_EQ(expected.size(), 5u);
    EXPECT_EQ(prologue, expected);
}

TEST(ScreenWords, EveryMoveAndCommandTellsTheWordsOfTheScreenItBrings) {
    const WordLines help{
        "Deepvaults Of Morrowgrim -- Basic Controls",
        "North, South, East, or West - Move in available location",
        "Examine - Item or Object - Allows the player to examine an item or object",
        "Use - Item - Use and item",
        "Take - Item - Take or move an Item",
        "Talk - Talk to another character",
        "inventory - View your inventory",
        "Help - Brings up this screen",
        "End - End's game",
        "*Everything from items, characters, and objects have a capital letter.*",
        std::string(deepvaults::kPressAnyKey)};
    const WordLines inventory{
        std::string(deepvaults::kInventoryHeading), std::string(deepvaults::kLanternItem),
        std::string(deepvaults::kOrbItem), std::string(deepvaults::kPressAnyKey)};
    std::vector<Step> steps{
        {" ", {room_words(1)}},
        {"n\r", {room_words(2)}},
        {"go north\r", {room_words(3)}},
        {"examine bats\r", {text_screen_words("Bats", deepvaults::kBatsRoom3Lines)}},
        {"x", {room_words(3)}},
        {"e\r", {room_words(4)}},
        {"w\r", {room_words(3)}},
        {"look around\r", {room_words(3)}},  // matches nothing: the same room again
        {"help\r", {help}},
        {"x", {}},  // the help screen's first key only ends its pause
        {"x", {room_words(3)}},
        {"inventory\r", {inventory}},
        {"x", {room_words(3)}},
        {"examine lantern\r", {text_screen_words("Lantern", deepvaults::kLanternLines)}},
        {"x", {room_words(3)}},
    };
    for (const Step& step : walk(3, 5)) steps.push_back(step);
    const std::vector<Step> at_the_mole{
        {"examine mole monster\r",
         {text_screen_words("Mole Monster", deepvaults::kMoleMonsterRoom5Lines)}},
        {"x", {room_words(5)}},
        {"talk to mole monster\r", {{"Mole Monster", trimmed(deepvaults::kTalkReply)}}},
        {"x", {room_words(5)}},
        {"examine orb of virtue\r",
         {text_screen_words("Orb Of Virtue", deepvaults::kOrbOfVirtueLines)}},
        {"x", {room_words(5)}},
        {"q\r",
         {{"Thank you for playing -Deepvaults Of Morrowgrim-. Until next time, the evil shall "
           "return."},
          {kEndPromptWords}}},
    };
    steps.insert(steps.end(), at_the_mole.begin(), at_the_mole.end());
    play_and_check(steps);
}

TEST(ScreenWords, VictoryAndGameOverSayTheirParagraphsAndTheEndPrompt) {
    struct Case {
        const char* name;
        std::function<void(GameDriver&)> play;
        std::string heading;
        std::string last_line;
        std::size_t lines;  // the heading and one per block of rows
    };
    const Case cases[] = {
        {"victory",
         [](GameDriver& driver) {
             for (const auto& move : test_support::walk_commands(1, deepvaults::kAltarRoom))
                 driver.command(move);
             driver.command("use orb");
         },
         "Congratulations!", "The Lanternwright", 6},
        {"game over",
         [](GameDriver& driver) { driver.command("h").type("a").wait_ms(121 * 60'000).type("b"); },
         "Game Over", "Press 'Enter' to Begin Your Descent back into reality.", 6},
    };
    for (const Case& c : cases) {
        GameDriver driver;
        driver.type(" ");
        c.play(driver);
        driver.type("z");
        EXPECT_EQ(driver.run(), GameDriver::End::prompt) << c.name;
        const std::vector<std::string> heard = screen_words_heard(driver);
        ASSERT_GE(heard.size(), 2u) << c.name;
        EXPECT_EQ(heard.back(), kEndPromptWords) << c.name;
        const WordLines text = lines_of(heard[heard.size() - 2]);
        ASSERT_EQ(text.size(), c.lines) << c.name << ":\n" << heard[heard.size() - 2];
        EXPECT_EQ(text.front(), c.heading) << c.name;
        EXPECT_EQ(text.back(), c.last_line) << c.name;
        for (const std::string& line : text) {
            EXPECT_EQ(line.find("__"), std::string::npos) << c.name << ": " << line;
            EXPECT_EQ(line, trimmed(line)) << c.name;
        }
    }
}

// Every room's and every examine and talk text's words, without playing to them: the stored
// rows as paragraphs, said in whole sentences.
TEST(ScreenWords, EveryRoomAndTextSaysItsParagraphsInWholeSentences) {
    for (RoomId room = 1; room <= deepvaults::kRoomCount; ++room) {
        EXPECT_TRUE(test_support::words_match(
            lines_of(deepvaults::location_words(room, test_support::kHintWords)), room_words(room)))
            << "room " << room;
    }
    int texts = 0;
    for (const deepvaults::CommandStep& step : deepvaults::kCommandChain) {
        if (step.action != deepvaults::CommandAction::ShowText) continue;
        std::vector<std::string_view> rows{step.screen.heading_bar};
        rows.insert(rows.end(), step.screen.lines.begin(), step.screen.lines.end());
        const WordLines heard = lines_of(deepvaults::words_of_rows(rows));
        ASSERT_FALSE(heard.empty());
        EXPECT_TRUE(test_support::words_match(
            heard, test_support::text_screen_words(heard.front(), step.screen.lines)))
            << heard.front();
        ++texts;
    }
    EXPECT_GT(texts, 10);
    // The altar room keeps the paragraphs its text was written in.
    EXPECT_EQ(lines_of(deepvaults::location_words(deepvaults::kAltarRoom, test_support::kHintWords))
                  .size(),
              1u + 7u + 2u);
}

// Each key wait tells the front ends whether the screen's own words ask for the key: the
// prologue, help and inventory screens and the end prompt do, an examine or talk text does not.
TEST(ScreenWords, EachKeyWaitSaysWhetherTheScreenAsksForTheKey) {
    using Call = screen::Said::Call;
    GameDriver driver;
    driver.type(" ")
        .command("help")
        .type("x")  // ends the help screen's pause
        .type("x")
        .command("inventory")
        .type("x")
        .command("examine lantern")
        .type("x")
        .command("talk to mole monster")  // matches nothing in room 1: no screen, no wait
        .command("q")
        .type("x");
    EXPECT_EQ(driver.run(), GameDriver::End::prompt);
    std::vector<int> asked;
    std::string latest_words;
    for (const screen::Said& said : driver.s.front_end.said()) {
        if (said.call == Call::screen_text) latest_words = said.text;
        if (said.call != Call::waiting_for_key) continue;
        asked.push_back(said.number);
        // The game's word agrees with the screen's last line.
        const std::string last_line = latest_words.substr(latest_words.rfind('\n') + 1);
        std::string lower;
        for (const char c : last_line) lower += static_cast<char>(std::tolower(c));
        EXPECT_EQ(said.number == 1, lower.starts_with("press ")) << last_line;
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 1, 1, 0, 1}));
}

TEST(ScreenWords, DecorationGoesAndRowsJoinIntoParagraphsWhereTheScreenBrokeThem) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::string words;
    };
    const std::string full(76, 'x');  // with a space in front and a full stop: 78 columns
    const Case cases[] = {
        {"a heading bar", {"__Help___________", "", "   "}, "Help"},
        {"a box row",
         {"\\ Talk        - Talk to another character   \\", "\\          \\"},
         "Talk - Talk to another character"},
        {"only decoration", {"_______", "            +-------+", " "}, ""},
        {"rows apart", {" one", "", "  two  "}, "one\ntwo"},
        {"broken inside a sentence",
         {" The tunnel is", " barely wider."},
         "The tunnel is barely wider."},
        {"a short sentence ends a paragraph",
         {" It stops.", " Then it goes."},
         "It stops.\nThen it goes."},
        {"a sentence that filled its row",
         {" " + full + ".", " Then it goes."},
         full + ". Then it goes."},
        {"a question ends one", {" Will you?", " No."}, "Will you?\nNo."},
        {"a quotation ends one", {" \"Go.\"", " He went."}, "\"Go.\"\nHe went."},
        {"box rows stay lines",
         {"\\ Use - Item                  - Use and item" + std::string(32, ' ') + "\\",
          "\\ Take - Item                 - Take or move an Item        \\"},
         "Use - Item - Use and item\nTake - Item - Take or move an Item"},
        {"a heading bar never joins",
         {"__Bats_______", " A flapping of wings"},
         "Bats\nA flapping of wings"},
        {"list items stay lines", {"-A lantern.", "-An orb."}, "-A lantern.\n-An orb."},
    };
    for (const Case& c : cases) {
        const std::vector<std::string_view> rows(c.rows.begin(), c.rows.end());
        EXPECT_EQ(deepvaults::words_of_rows(rows), c.words) << c.name;
    }
}

}  // namespace
