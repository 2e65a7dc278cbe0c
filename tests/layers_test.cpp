// The layers depend one way: game/ on screen/ and world/, keeper/ and programs/ on game/, with the
// front ends beside the service. The character-screen service knows nothing of the game or of any
// platform, the world is data and rules that neither draw nor wait (nor use the service), and no
// front end leans on another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct LayerRule {
    const char* folder;                  // a folder of the source tree
    std::vector<const char*> forbidden;  // include paths its files must not start with
    std::vector<const char*> allowed;    // ...unless they start with one of these
};

// What the programs and the keeper stand on; neither the core nor a front end reaches up to them.
#define ABOVE_THE_CORE "keeper/", "programs/", "tests/", "bench/"

const LayerRule kRules[] = {
    {"screen", {"world/", "game/", "frontends/", ABOVE_THE_CORE}, {}},
    {"world", {"screen/", "game/", "frontends/", ABOVE_THE_CORE}, {}},
    {"game", {"frontends/", ABOVE_THE_CORE}, {}},
    // The shared cell renderer and the native platform's helpers are the things front ends may
    // take from beside them.
    {"frontends/render", {"world/", "game/", "frontends/", ABOVE_THE_CORE}, {"frontends/render/"}},
    {"frontends/platform",
     {"screen/", "world/", "game/", "frontends/", ABOVE_THE_CORE},
     {"frontends/platform/"}},
    {"frontends/window",
     {"world/", "game/", "frontends/", ABOVE_THE_CORE},
     {"frontends/window/", "frontends/render/", "frontends/platform/"}},
    // Each window system keeps to its own folder and what both share.
    {"frontends/window/x11", {"frontends/window/win32/"}, {}},
    {"frontends/window/win32", {"frontends/window/x11/"}, {}},
    {"frontends/terminal",
     {"world/", "game/", "frontends/", ABOVE_THE_CORE},
     {"frontends/terminal/", "frontends/render/", "frontends/platform/"}},
    {"frontends/web",
     {"world/", "game/", "frontends/", ABOVE_THE_CORE},
     {"frontends/web/", "frontends/render/"}},
    // The keeper keeps games in a folder; it knows no front end and no command line.
    {"keeper", {"frontends/", "programs/", "tests/", "bench/"}, {}},
    // What the programs share knows none of them; no program includes another.
    {"programs",
     {"programs/desktop/", "programs/terminal/", "programs/web/", "programs/ssh/", "tests/",
      "bench/"},
     {}},
    {"programs/desktop", {"programs/terminal/", "programs/web/", "programs/ssh/"}, {}},
    {"programs/terminal", {"programs/desktop/", "programs/web/", "programs/ssh/"}, {}},
    {"programs/web", {"programs/desktop/", "programs/terminal/", "programs/ssh/"}, {}},
    {"programs/ssh", {"programs/desktop/", "programs/terminal/", "programs/web/"}, {}},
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

bool starts_with_any(const std::string& text, const std::vector<const char*>& prefixes) {
    for (const char* prefix : prefixes) {
        if (text.starts_with(prefix)) return true;
    }
    return false;
}

std::vector<std::string> violations_in(const fs::path& source_root, const LayerRule& rule) {
    std::vector<std::string> violations;
    for (const auto& entry : fs::recursive_directory_iterator(source_root / rule.folder)) {
        const auto extension = entry.path().extension();
        if (extension != ".h" && extension != ".cpp") continue;
        // A file may always include the files beside it.
        const std::string own_folder =
            fs::relative(entry.path().parent_path(), source_root).generic_string() + "/";
        for (const auto& [line, included] : quoted_includes(entry.path())) {
            if (starts_with_any(included, rule.forbidden) &&
                !starts_with_any(included, rule.allowed) && !included.starts_with(own_folder)) {
                violations.push_back(fs::relative(entry.path(), source_root).string() + ":" +
                                     std::to_string(line) + " includes \"" + included + "\"");
            }
        }
    }
    return violations;
}

TEST(Layers, IncludesPointOneWay) {
    const fs::path source_root = DEEPVAULTS_SOURCE_DIR;
    for (const LayerRule& rule : kRules) {
        ASSERT_TRUE(fs::is_directory(source_root / rule.folder)) << rule.folder;
        for (const std::string& violation : violations_in(source_root, rule)) {
            ADD_FAILURE() << violation;
        }
    }
}

// Every folder of sources is under some rule, so a new front end, window system or program
// cannot slip past the test.
TEST(Layers, EveryFolderOfFrontEndsAndProgramsHasARule) {
    const fs::path source_root = DEEPVAULTS_SOURCE_DIR;
    for (const char* parent : {"frontends", "frontends/window", "programs"}) {
        for (const auto& entry : fs::directory_iterator(source_root / parent)) {
            if (!entry.is_directory() || entry.path().filename() == "node_modules" ||
                entry.path().filename() == "page")
                continue;
            const std::string folder = std::string(parent) + "/" + entry.path().filename().string();
            bool covered = false;
            for (const LayerRule& rule : kRules) covered = covered || folder == rule.folder;
            EXPECT_TRUE(covered) << folder << " has no layer rule";
        }
    }
}

}  // namespace
