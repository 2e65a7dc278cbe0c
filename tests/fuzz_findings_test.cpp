// What the fuzz targets found, one table per parser: each line an input that once broke a rule.
#include <gtest/gtest.h>

#include <string>

#include "world/saved_game.h"

namespace {

// A first-version text, which has no check line to sign.
std::string saved_game_text(const std::string& allowance, const std::string& deadline) {
    return std::string(deepvaults::kSavedGameVersion1Line) +
           "\nstage location\nroom 9\nlantern 1\norb 1\nallowance " + allowance + "\ndeadline " +
           deadline + "\nbegin-day 2046\n";
}

// A game read from a text is written back as one that reads the same.
TEST(FuzzFindings, SavedGameReadIsWrittenBackReadably) {
    struct Case {
        const char* allowance;
        const char* deadline;
    };
    // Deadlines under 1e-4, which "%.17g" writes with an exponent.
    for (const Case& c : {Case{"0 0 0", "0.00001"}, Case{"0 0 0", "0.0000999"},
                          Case{"0 0 0", "0.0000000000000000000000000000000000001"},
                          Case{"0 0 0", "0.0001"}, Case{"0 0 0", "0"}}) {
        const auto saved = deepvaults::parse_saved_game(saved_game_text(c.allowance, c.deadline));
        ASSERT_TRUE(saved.has_value()) << c.deadline;
        const std::string written = to_text(*saved);
        EXPECT_EQ(deepvaults::parse_saved_game(written), saved) << written;
    }
}

}  // namespace
