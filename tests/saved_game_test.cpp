// The text form of a saved game: what goes in comes back, and a damaged text gives nothing.
#include "world/saved_game.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "world/game_state.h"

namespace {

using deepvaults::parse_saved_game;
using deepvaults::SavedGame;

// Fields not set here keep SavedGame's defaults, which the expected text below spells out: lantern
// 1, orb 1, allowance 120 0 7200. The Damage list matches pieces of that text, so changing a value
// here means changing the list too.
SavedGame some_game() {
    SavedGame saved;
    saved.room = 35;
    saved.deadline = 36000.1 + 7200;  // begun at 10:00:00.1
    saved.begin_day = 20'436;
    return saved;
}

TEST(SavedGame, TextComesBackAsTheSameGame) {
    // The values run from 7200, a game begun at midnight, to 93599.9, begun just before the next
    // one. Those with long fractions show that no digits are lost, as the comparison below is
    // exact.
    for (const double deadline : {7200.0, 43200.1, 86399.9 + 7200, 50000.123456789}) {
        SavedGame saved = some_game();
        saved.deadline = deadline;
        // Only 93599.9 exceeds 80000, so the loop covers both ends of the room range, 70 once and
        // 1 otherwise.
        saved.room = deadline > 80000 ? 70 : 1;
        saved.orb_held = 0;
        const auto back = parse_saved_game(to_text(saved));
        ASSERT_TRUE(back.has_value()) << to_text(saved);
        EXPECT_EQ(*back, saved) << to_text(saved);
    }
}

// The deadline is written with 17 significant digits, enough for a double to read back unchanged;
// this is why 43200.1 appears as 43200.099999999999.
TEST(SavedGame, TextIsOneLinePerFieldAfterTheVersion) {
    EXPECT_EQ(to_text(some_game()),
              "Deepvaults Of Morrowgrim saved game 1\n"
              "stage location\n"
              "room 35\n"
              "lantern 1\n"
              "orb 1\n"
              "allowance 120 0 7200\n"
              "deadline 43200.099999999999\n"
              "begin-day 20436\n");
}

TEST(SavedGame, GameStateGoesInAndComesBack) {
    deepvaults::GameState state;
    state.current_room = 12;
    state.allowance_minutes = 120;
    // Must agree with the minutes above, 120 * 60 = 7200, because the parser refuses an allowance
    // whose parts do not add up.
    state.allowance_seconds = 7200;
    state.deadline = 50000.5;
    state.begin_day = 20'001;
    state.command_text = "GO NORTH";
    deepvaults::GameState restored;
    // The typed command is not part of the saved text. Starting from a non-empty one shows that
    // restoring clears it instead of leaving it alone.
    restored.command_text = "HELP";
    restore_game_state(*parse_saved_game(to_text(saved_game_of(state))), restored);
    EXPECT_EQ(restored.current_room, 12);
    EXPECT_EQ(restored.deadline, 50000.5);
    EXPECT_EQ(restored.begin_day, 20'001);
    EXPECT_EQ(restored.allowance_seconds, 7200);
    EXPECT_EQ(restored.command_text, "");
}

// Each damage is made to the good text of `some_game`: the line `from` becomes `to`.
struct Damage {
    // Also becomes the test's name, so it must stay unique after its spaces have turned into
    // underscores.
    const char* what;
    // Must occur in the good text; only its first occurrence is replaced.
    std::string from;
    std::string to;
};

// Test names and failures show what the damage is (and never the struct's padding bytes).
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.what;
}

class DamagedSavedGame : public testing::TestWithParam<Damage> {};

// The undamaged text is parsed first, so that a refusal afterwards can come only from the damage.
// A `from` that no longer occurs in the text stops the test before the replacement.
TEST_P(DamagedSavedGame, GivesNothing) {
    const std::string good = to_text(some_game());
    ASSERT_TRUE(parse_saved_game(good).has_value());
    const Damage& damage = GetParam();
    std::string text = good;
    const auto at = text.find(damage.from);
    ASSERT_NE(at, std::string::npos) << damage.from;
    text.replace(at, damage.from.size(), damage.to);
    EXPECT_FALSE(parse_saved_game(text).has_value()) << text;
}

// Several cases sit right at a limit or look valid. The deadline 93600 is 86400 + 7200, the first
// value refused, while 93599.9 is accepted above. In "allowance 119 60 7200" the sum is right, 119
// * 60 + 60 = 7200, yet a middle part of 60 is refused. "4.32e4" is a number within range but not
// in the accepted form, and "begin-day 204" lacks its line end.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedSavedGame,
    testing::Values(
        Damage{"another version", "saved game 1\n", "saved game 2\n"},
        Damage{"no version line", "Deepvaults Of Morrowgrim saved game 1\n", ""},
        Damage{"cut short", "begin-day 20436\n", "begin-day 204"},
        Damage{"last line cut", "begin-day 20436\n", ""},
        Damage{"trailing junk", "begin-day 20436\n", "begin-day 20436\nx"},
        Damage{"extra line", "begin-day 20436\n", "begin-day 20436\nroom 2\n"},
        Damage{"trailing space", "room 35\n", "room 35 \n"},
        Damage{"lines swapped", "lantern 1\norb 1\n", "orb 1\nlantern 1\n"},
        Damage{"misspelt name", "lantern 1", "lanter 1"},
        Damage{"another stage", "stage location", "stage prologue"},
        Damage{"room 0", "room 35", "room 0"}, Damage{"room 71", "room 35", "room 71"},
        Damage{"negative room", "room 35", "room -35"},
        Damage{"room with a sign", "room 35", "room +35"},
        Damage{"room not a number", "room 35", "room thirty"},
        Damage{"room with letters after", "room 35", "room 35a"},
        Damage{"huge room", "room 35", "room 99999999999999999999"},
        Damage{"lantern 2", "lantern 1", "lantern 2"}, Damage{"orb empty", "orb 1", "orb "},
        Damage{"allowance inconsistent", "allowance 120 0 7200", "allowance 120 0 7100"},
        Damage{"allowance short", "allowance 120 0 7200", "allowance 120 7200"},
        Damage{"allowance extra 60", "allowance 120 0 7200", "allowance 119 60 7200"},
        Damage{"deadline negative", "deadline 43200.099999999999", "deadline -43200.1"},
        Damage{"deadline not a number", "deadline 43200.099999999999", "deadline nan"},
        Damage{"deadline infinite", "deadline 43200.099999999999", "deadline inf"},
        Damage{"deadline exponent", "deadline 43200.099999999999", "deadline 4.32e4"},
        Damage{"deadline two points", "deadline 43200.099999999999", "deadline 43.200.1"},
        Damage{"deadline before the allowance", "deadline 43200.099999999999", "deadline 7000"},
        Damage{"deadline past a day and the allowance", "deadline 43200.099999999999",
               "deadline 93600"},
        Damage{"begin day negative", "begin-day 20436", "begin-day -1"},
        Damage{"begin day a fraction", "begin-day 20436", "begin-day 20436.5"},
        Damage{"carriage returns", "room 35\n", "room 35\r\n"}),
    [](const testing::TestParamInfo<Damage>& info) {
        // GoogleTest does not accept spaces in the names of parameterised tests, so each character
        // other than a letter or digit becomes '_': "room 0" gives "room_0".
        std::string name;
        for (const char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
        return name;
    });

TEST(SavedGame, EmptyTextAndNonsenseGiveNothing) {
    EXPECT_FALSE(parse_saved_game("").has_value());
    EXPECT_FALSE(parse_saved_game("\n").has_value());
    // The string has a length of 1000 and holds only NUL characters, so this is not a second
    // empty-text case.
    EXPECT_FALSE(parse_saved_game(std::string(1000, '\0')).has_value());
}

}  // namespace
