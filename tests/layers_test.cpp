// The layers depend one way: screen/ <- world/ <- game/ <- main/. The character-screen service
// knows nothing of the game, and the world is data and rules that neither draw nor wait.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct LayerRule {
    const char* layer;                   // a top folder of the source tree
    std::vector<const char*> forbidden;  // folders its files must not include from
};

const LayerRule kRules[] = {
    {"screen", {"world/", "game/", "main/", "tests/"}},
    {"world", {"screen/", "game/", "main/", "tests/"}},
    {"game", {"main/", "tests/"}},
};

// Every `#include "..."` of a file, with its line number.
std::vector<std::pair<int, std::string>> quoted_includes(const fs::path& file) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::pair<int, std::string>> found;
    std::ifstream in(file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch match;
        if (std::regex_search(line, match, include)) found.emplace_back(number, match[1]);
    }
    return found;
}

std::vector<std::string> violations_in(const fs::path& source_root, const LayerRule& rule) {
    std::vector<std::string> violations;
    for (const auto& entry : fs::recursive_directory_iterator(source_root / rule.layer)) {
        const auto extension = entry.path().extension();
        if (extension != ".h" && extension != ".cpp") continue;
        for (const auto& [line, included] : quoted_includes(entry.path())) {
            for (const char* folder : rule.forbidden) {
                if (included.starts_with(folder)) {
                    violations.push_back(fs::relative(entry.path(), source_root).string() + ":" +
                                         std::to_string(line) + " includes \"" + included + "\"");
                }
            }
        }
    }
    return violations;
}

TEST(Layers, IncludesPointOneWay) {
    const fs::path source_root = DEEPVAULTS_SOURCE_DIR;
    for (const LayerRule& rule : kRules) {
        ASSERT_TRUE(fs::is_directory(source_root / rule.layer)) << rule.layer;
        for (const std::string& violation : violations_in(source_root, rule)) {
            ADD_FAILURE() << violation;
        }
    }
}

}  // namespace
