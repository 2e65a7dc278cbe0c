// The game's own CMake builds the game: only the root CMakeLists.txt, the project's, adds the
// tests' and the benchmarks' folders (the Windows build's test programs too), so that the product
// builds the same whether or not they are there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders that are not the product: they may name each other.
bool beside_the_product(const std::string& folder) {
    return folder == "tests" || folder == "bench" || folder == "fuzz";
}

bool is_cmake_file(const fs::path& path) {
    return path.filename() == "CMakeLists.txt" || path.extension() == ".cmake";
}

// Each line of a CMake file, outside its comment, that names a path into tests/ or bench/.
std::vector<std::string> reaches_in(const fs::path& file, const fs::path& source_root) {
    static const std::regex reach(R"re((^|[\s("}/])(\.\./)*(tests|bench)(/|"|\)|$))re");
    std::vector<std::string> found;
    std::ifstream in(file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string code = line.substr(0, line.find('#'));
        if (std::regex_search(code, reach)) {
            found.push_back(fs::relative(file, source_root).string() + ":" +
                            std::to_string(number) + ": " + line);
        }
    }
    return found;
}

// The product's folders: each top-level folder with a CMakeLists.txt, and the CMake modules.
std::vector<fs::path> product_folders(const fs::path& source_root) {
    std::vector<fs::path> folders{source_root / "cmake"};
    for (const auto& entry : fs::directory_iterator(source_root)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && !beside_the_product(name) &&
            fs::exists(entry.path() / "CMakeLists.txt"))
            folders.push_back(entry.path());
    }
    return folders;
}

TEST(ProductCMake, AddsNoTestOrBenchFolder) {
    const fs::path source_root = DEEPVAULTS_SOURCE_DIR;
    int files = 0;
    for (const fs::path& folder : product_folders(source_root)) {
        for (auto entry = fs::recursive_directory_iterator(folder);
             entry != fs::recursive_directory_iterator(); ++entry) {
            if (entry->is_directory() && entry->path().filename() == "node_modules") {
                entry.disable_recursion_pending();
                continue;
            }
            if (!entry->is_regular_file() || !is_cmake_file(entry->path())) continue;
            ++files;
            for (const std::string& reach : reaches_in(entry->path(), source_root)) {
                ADD_FAILURE() << reach;
            }
        }
    }
    // The game's layers and programs are all found, not a folder that moved away.
    EXPECT_GE(files, 10);
}

}  // namespace
