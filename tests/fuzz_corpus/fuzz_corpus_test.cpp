// Every input of the parsers' fuzz corpora through the same checks as the fuzz targets
// (fuzz/checks/), so that the normal test runs, the sanitizer builds' too, replay them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/checks/fuzz_checks.h"
#include "world/saved_game.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;  // fuzz/corpus/NAME/
    deepvaults::fuzz::Finding (*check)(std::string_view input);
};

constexpr Target kTargets[] = {
    {"saved_game", deepvaults::fuzz::check_saved_game_text},
    {"ssh_login", deepvaults::fuzz::check_ssh_login},
    {"command_line", deepvaults::fuzz::check_command_line},
    {"terminal_decoder", deepvaults::fuzz::check_terminal_input},
    {"code_points", deepvaults::fuzz::check_code_points},
};

void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> corpus(const char* target) {
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(fs::path(DEEPVAULTS_FUZZ_CORPUS) / target))
        inputs.push_back(entry.path());
    return inputs;
}

class FuzzCorpus : public testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryInputKeepsTheRules) {
    const auto inputs = corpus(GetParam().name);
    // A dozen or so seeds: an empty folder would make the replay pass on nothing.
    EXPECT_GE(inputs.size(), 10u);
    for (const fs::path& input : inputs) {
        const auto finding = GetParam().check(contents(input));
        EXPECT_FALSE(finding.has_value()) << input << ": " << finding.value_or("");
    }
}

INSTANTIATE_TEST_SUITE_P(Parsers, FuzzCorpus, testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

// The saved-game seeds are kept games written by to_text (and texts that once broke a rule): all
// of them read, or the fuzzer starts from nothing. After a change of the text form, write them
// again with fuzz/saved_game_seeds.
TEST(FuzzCorpus, SavedGameSeedsAreGamesThatRead) {
    for (const fs::path& input : corpus("saved_game"))
        EXPECT_TRUE(deepvaults::parse_saved_game(contents(input)).has_value())
            << input << " no longer reads: build-fuzz/fuzz/saved_game_seeds fuzz/corpus/saved_game";
}

}  // namespace
