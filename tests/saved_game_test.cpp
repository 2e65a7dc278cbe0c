// The text form of a saved game: what goes in comes back, and a damaged text gives nothing.
#include "world/saved_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "world/game_state.h"

namespace {

using deepvaults::is_plausible;
using deepvaults::parse_saved_game;
using deepvaults::saved_by_later_version;
using deepvaults::SavedGame;

// The game the tests below start from. Fields not set here keep their defaults: lantern and orb
// held, and an allowance of 120 minutes, which is 7200 seconds. The deadline counts seconds from
// the midnight of the begin day, so 36000.1 + 7200 = 43200.1. Damages and the expected text quote
// these values literally, so a change here has to be carried over to them.
SavedGame some_game() {
    SavedGame saved;
    saved.room = 35;
    saved.deadline = 36000.1 + 7200;  // begun at 10:00:00.1
    saved.begin_day = 20'436;
    return saved;
}

TEST(SavedGame, TextComesBackAsTheSameGame) {
    // The first and third deadlines lie at the edges of what is taken: 7200.0 is a game begun at
    // midnight exactly, and 93599.9 one begun a tenth of a second before the next midnight. The
    // last has many decimals, which the text must keep for the doubles to compare equal.
    for (const double deadline : {7200.0, 43200.1, 86399.9 + 7200, 50000.123456789}) {
        SavedGame saved = some_game();
        saved.deadline = deadline;
        // Takes both ends of the room range: 93599.9 goes with room 70, the other deadlines with
        // room 1.
        saved.room = deadline > 80000 ? 70 : 1;
        saved.orb_held = 0;
        const auto back = parse_saved_game(to_text(saved));
        ASSERT_TRUE(back.has_value()) << to_text(saved);
        EXPECT_EQ(*back, saved) << to_text(saved);
    }
}

TEST(SavedGame, TextIsOneLinePerFieldAfterTheVersion) {
    // The exact text is pinned because games already kept must stay readable. The deadline 43200.1
    // appears as 43200.099999999999 since 17 significant digits are what it takes for any double
    // to read back as the same value. Changing any earlier line changes the check too.
    EXPECT_EQ(to_text(some_game()),
              "Deepvaults Of Morrowgrim saved game 2\n"
              "stage location\n"
              "room 35\n"
              "lantern 1\n"
              "orb 1\n"
              "allowance 120 0 7200\n"
              "deadline 43200.099999999999\n"
              "begin-day 20436\n"
              "check 596c050b\n");
}

// The check line of a text, by the table-driven CRC-32 of zlib and PNG.
std::string check_line(const std::string& text) {
    // Each entry is what one byte value leaves after eight shifts, lowest bit first, with the
    // reversed CRC-32 polynomial mixed in whenever a 1 falls out. For n = 128, seven shifts bring
    // the bit down to 1, and the eighth drops it and leaves 0xEDB88320.
    std::uint32_t table[256];
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    // The register starts with all bits set and is inverted at the end, as CRC-32 requires. An
    // empty text would therefore give 00000000.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : text)
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    // The line takes 6 characters for the name and its space, 8 digits, the newline and the
    // closing null: 16 of the 32 bytes. %08x keeps leading zeros and writes lower case; the parser
    // refuses a shorter number or capital letters.
    char line[32];
    std::snprintf(line, sizeof line, "check %08x\n", static_cast<unsigned>(~crc));
    return line;
}

// The text without its check line, as the version before the check wrote it.
std::string first_version_of(std::string text) {
    // The text must have a check line: without one, rfind gives npos and erase throws. The newline
    // after the version stays, because the replacement ends just before it.
    text.erase(text.rfind("check "));
    text.replace(0, text.find('\n'), "Deepvaults Of Morrowgrim saved game 1");
    return text;
}

TEST(SavedGame, TheFirstVersionWithoutACheckStillComesBack) {
    const SavedGame saved = some_game();
    const std::string text = first_version_of(to_text(saved));
    // If a check line were left in, the next expectation would no longer be about a text without
    // one.
    ASSERT_EQ(text.find("check"), std::string::npos);
    EXPECT_EQ(parse_saved_game(text), saved) << text;
}

// A damage by accident that happens to make another valid game is what the check is for: any
// single flipped bit of a kept text gives nothing, or the very game kept.
TEST(SavedGame, EveryBitFlipGivesNothingOrTheSameGame) {
    for (const double deadline : {43200.1, 86399.9 + 7200}) {
        SavedGame saved = some_game();
        saved.deadline = deadline;
        saved.begin_day = 20'822;
        const std::string good = to_text(saved);
        int taken = 0;
        // The flips cover the version line and the check line as well as the fields. No single
        // flip can turn version 2 into version 1, which needs no check: the characters '2' (0x32)
        // and '1' (0x31) differ in two bits.
        for (std::size_t at = 0; at < good.size(); ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                std::string flipped = good;
                flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
                const auto back = parse_saved_game(flipped);
                if (!back) continue;
                ++taken;
                EXPECT_EQ(*back, saved) << flipped;
            }
        }
        // This is stricter than the comparison in the loop, which is there to show the game that
        // came back if a flip is ever taken.
        EXPECT_EQ(taken, 0) << "no flip leaves the text itself";
    }
}

TEST(SavedGame, AVersionLineOfALaterVersionIsKnownAsSuch) {
    struct Case {
        const char* text;
        bool later;
    };
    // A later version is a plain decimal number above 2, ended by a newline; what follows that
    // line does not matter. A leading zero, a sign, a letter after the digits, a missing newline
    // or a number too large to hold makes the text merely damaged.
    for (const Case& c : {
             Case{"Deepvaults Of Morrowgrim saved game 3\nanything\n", true},
             Case{"Deepvaults Of Morrowgrim saved game 17\n", true},
             Case{"Deepvaults Of Morrowgrim saved game 2\nstage location\n", false},
             Case{"Deepvaults Of Morrowgrim saved game 1\n", false},
             Case{"Deepvaults Of Morrowgrim saved game 0\n", false},
             Case{"Deepvaults Of Morrowgrim saved game 03\n", false},
             Case{"Deepvaults Of Morrowgrim saved game 3", false},
             Case{"Deepvaults Of Morrowgrim saved game 3a\n", false},
             Case{"Deepvaults Of Morrowgrim saved game -3\n", false},
             Case{"Deepvaults Of Morrowgrim saved game 99999999999999999999\n", false},
             Case{"rubbish", false},
             Case{"", false},
         }) {
        EXPECT_EQ(saved_by_later_version(c.text), c.later) << c.text;
    }
}

TEST(SavedGame, APlausibleGameWasBegunBeforeNowWithinItsAllowance) {
    constexpr std::int64_t kToday = 20'436;
    constexpr double kNoon = 43'200;
    struct Case {
        const char* what;
        std::int64_t begin_day;
        double began;
        bool plausible;
    };
    // The bounds are inclusive. Ahead of now, 26 hours is still plausible: from noon that is 14:00
    // tomorrow, second 50400 of the day, and a tenth of a second more is not. Backwards the limit
    // is kOldestGameDays whole days. A game whose time ran out long ago is still plausible.
    for (const Case& c : {
             Case{"begun this morning", kToday, 36'000, true},
             Case{"begun yesterday evening", kToday - 1, 80'000, true},
             Case{"begun ten years ago", kToday - deepvaults::kOldestGameDays, 36'000, true},
             Case{"begun an hour from now (the clock set back)", kToday, kNoon + 3'600, true},
             Case{"begun tomorrow morning (flown west across midnight)", kToday + 1, 7'200, true},
             Case{"begun 26 hours from now", kToday + 1, kNoon + 7'200, true},
             Case{"begun a moment later still", kToday + 1, kNoon + 7'200.1, false},
             Case{"begun the day after tomorrow", kToday + 2, 0, false},
             Case{"begun 40000 days ahead", kToday + 40'000, 36'000, false},
             Case{"begun more than ten years ago", kToday - deepvaults::kOldestGameDays - 1, 36'000,
                  false},
         }) {
        SavedGame saved = some_game();
        saved.begin_day = c.begin_day;
        // A saved game has no field for the time of day it was begun, so that time goes in through
        // the deadline: begun at 50400 with 7200 seconds allowed gives 57600.
        saved.deadline = c.began + saved.allowance_seconds;
        EXPECT_EQ(is_plausible(saved, kToday, kNoon), c.plausible) << c.what;
    }
}

TEST(SavedGame, GameStateGoesInAndComesBack) {
    deepvaults::GameState state;
    state.current_room = 12;
    // The allowance has to agree with itself (120 * 60 + 0 = 7200) and the deadline has to fit it,
    // or the parser would give nothing to restore from.
    state.allowance_minutes = 120;
    state.allowance_seconds = 7200;
    state.deadline = 50000.5;
    state.begin_day = 20'001;
    state.command_text = "GO NORTH";
    deepvaults::GameState restored;
    // A leftover command that restoring must clear: the text carries no command, and the resumed
    // game must not start with an old one.
    restored.command_text = "HELP";
    restore_game_state(*parse_saved_game(to_text(saved_game_of(state))), restored);
    EXPECT_EQ(restored.current_room, 12);
    EXPECT_EQ(restored.deadline, 50000.5);
    EXPECT_EQ(restored.begin_day, 20'001);
    EXPECT_EQ(restored.allowance_seconds, 7200);
    EXPECT_EQ(restored.command_text, "");
}

// Every field of the state but the command goes into the saved game and back, each to its own.
TEST(SavedGame, EachFieldOfTheStateGoesToItsOwnAndBack) {
    deepvaults::GameState state;
    state.current_room = 7;
    state.lantern_held = 0;
    state.orb_held = 0;
    // 95 * 60 + 30 = 5730, so the three allowance fields agree while each holds a different
    // number.
    state.allowance_minutes = 95;
    state.allowance_extra_seconds = 30;
    state.allowance_seconds = 5730;
    state.deadline = 61234.25;
    state.begin_day = 20'002;
    state.command_text = "LOOK";
    // Filled in by hand and then used as the input for restoring, so that each direction is tested
    // by itself and a mistake made alike in both cannot cancel out.
    SavedGame expected;
    expected.room = 7;
    expected.lantern_held = 0;
    expected.orb_held = 0;
    expected.allowance_minutes = 95;
    expected.allowance_extra_seconds = 30;
    expected.allowance_seconds = 5730;
    expected.deadline = 61234.25;
    expected.begin_day = 20'002;
    EXPECT_EQ(saved_game_of(state), expected);

    deepvaults::GameState restored;
    restore_game_state(expected, restored);
    EXPECT_EQ(restored.current_room, state.current_room);
    EXPECT_EQ(restored.lantern_held, state.lantern_held);
    EXPECT_EQ(restored.orb_held, state.orb_held);
    EXPECT_EQ(restored.allowance_minutes, state.allowance_minutes);
    EXPECT_EQ(restored.allowance_extra_seconds, state.allowance_extra_seconds);
    EXPECT_EQ(restored.allowance_seconds, state.allowance_seconds);
    EXPECT_EQ(restored.deadline, state.deadline);
    EXPECT_EQ(restored.begin_day, state.begin_day);
}

// Each damage is made to the good text of `some_game`: the line `from` becomes `to`.
struct Damage {
    // Also becomes the test's name, so it must be unique among the damages even after everything
    // but letters and digits has turned into '_'.
    const char* what;
    // Must occur in the first version's text of the game; the first occurrence is the one
    // replaced.
    std::string from;
    std::string to;
};

// Test names and failures show what the damage is (and never the struct's padding bytes).
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.what;
}

class DamagedSavedGame : public testing::TestWithParam<Damage> {};

// In the first version; and in the second with its check line made again after the damage, so
// that what is tested is the reading of the fields and not the check.
TEST_P(DamagedSavedGame, GivesNothing) {
    const std::string good = first_version_of(to_text(some_game()));
    // The undamaged text has to parse, or the refusal below would prove nothing about the damage.
    ASSERT_TRUE(parse_saved_game(good).has_value());
    const Damage& damage = GetParam();
    std::string text = good;
    const auto at = text.find(damage.from);
    // Stops a damage that no longer fits the text, for instance after a change to some_game.
    ASSERT_NE(at, std::string::npos) << damage.from;
    text.replace(at, damage.from.size(), damage.to);
    EXPECT_FALSE(parse_saved_game(text).has_value()) << text;

    // A damage to the version line itself is left as it is; otherwise the line is raised to
    // version 2, where a check is required. The check is then computed over the damaged text.
    // After "cut short" there is no newline, so the check line runs on directly behind "begin-day
    // 204".
    std::string second = text;
    if (second.starts_with("Deepvaults Of Morrowgrim saved game 1\n"))
        second.replace(0, second.find('\n'), "Deepvaults Of Morrowgrim saved game 2");
    second += check_line(second);
    EXPECT_FALSE(parse_saved_game(second).has_value()) << second;
}

TEST(SavedGame, ACheckThatDoesNotMatchGivesNothing) {
    const std::string good = to_text(some_game());
    ASSERT_TRUE(parse_saved_game(good).has_value());
    // Everything before this position stays good, so each text in the loop differs in its check
    // line alone: capitals, a digit too few or too many, no newline, a second space, no line at
    // all, a wrong value.
    const auto check = good.rfind("check ");
    for (const char* last : {"check 596C050B\n", "check 596c050\n", "check 596c050b0\n",
                             "check 596c050b", "check  596c050b\n", "", "check 00000000\n"}) {
        std::string text = good.substr(0, check) + last;
        EXPECT_FALSE(parse_saved_game(text).has_value()) << text;
    }
    // A right check that is not the last line.
    std::string text = good + "room 2\n";
    EXPECT_FALSE(parse_saved_game(text).has_value()) << text;
    // Damage the check does not know of: a field changed, the check left.
    text = good;
    // Room 36 is a valid room, so the check is the one thing that can refuse this text.
    text.replace(text.find("room 35"), 7, "room 36");
    EXPECT_FALSE(parse_saved_game(text).has_value()) << text;
}

// Several damages sit just past a limit. A deadline of 7000 would mean a start 200 seconds before
// midnight, and 93600 a start at 24:00. "119 60 7200" adds up correctly and is refused for its 60
// extra seconds. The exponent, "nan" and "inf" are forms the C library's own number reading would
// accept.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedSavedGame,
    testing::Values(
        Damage{"a later version", "saved game 1\n", "saved game 3\n"},
        Damage{"version 0", "saved game 1\n", "saved game 0\n"},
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
        Damage{"begin day huge", "begin-day 20436", "begin-day 100000001"},
        Damage{"begin day a fraction", "begin-day 20436", "begin-day 20436.5"},
        Damage{"carriage returns", "room 35\n", "room 35\r\n"}),
    [](const testing::TestParamInfo<Damage>& info) {
        // GoogleTest takes letters, digits and underscores in a parameter's name, so "room 0"
        // becomes "room_0".
        std::string name;
        for (const char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
        return name;
    });

TEST(SavedGame, EmptyTextAndNonsenseGiveNothing) {
    EXPECT_FALSE(parse_saved_game("").has_value());
    EXPECT_FALSE(parse_saved_game("\n").has_value());
    // Built by count because a literal would end at its first null character; the parser gets all
    // 1000 of them.
    EXPECT_FALSE(parse_saved_game(std::string(1000, '\0')).has_value());
}

}  // namespace
