// The built site as the service worker keeps it: every file of the site is in the worker's list,
// and every file in the list is in the site, so that the page plays offline whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "browser_bridge.h"

namespace web_test {

namespace {

namespace fs = std::filesystem;

const char* const kWorker = "service_worker.js";

// The files the built worker keeps (its kFiles), without the page's own address "./".
std::set<std::string> files_the_worker_keeps(const fs::path& site) {
    std::ifstream in(site / kWorker);
    const std::string worker((std::istreambuf_iterator<char>(in)), {});
    const std::string opening = "const kFiles = \"";
    const auto start = worker.find(opening);
    if (start == std::string::npos) return {};
    const auto from = start + opening.size();
    std::istringstream names(worker.substr(from, worker.find('"', from) - from));
    std::set<std::string> kept;
    for (std::string name; names >> name;) {
        if (name != "./") kept.insert(name);
    }
    return kept;
}

// Every file of the built site but the worker.
std::set<std::string> files_of_the_site(const fs::path& site) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(site)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = fs::relative(entry.path(), site).generic_string();
        if (name != kWorker) files.insert(name);
    }
    return files;
}

std::string listed(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += " " + name;
    return text.empty() ? " (none)" : text;
}

TEST(SiteFiles, TheServiceWorkerKeepsEveryFileOfTheSite) {
    const fs::path site = built_site_dir();
    const std::set<std::string> kept = files_the_worker_keeps(site);
    ASSERT_FALSE(kept.empty()) << "no list of files in " << (site / kWorker);
    const std::set<std::string> files = files_of_the_site(site);
    ASSERT_TRUE(files.contains("index.html"));

    std::set<std::string> not_kept;
    for (const std::string& file : files) {
        if (!kept.contains(file)) not_kept.insert(file);
    }
    std::set<std::string> not_there;
    for (const std::string& file : kept) {
        if (!files.contains(file)) not_there.insert(file);
    }
    EXPECT_TRUE(not_kept.empty()) << "files of the site the worker does not keep:"
                                  << listed(not_kept);
    EXPECT_TRUE(not_there.empty())
        << "files the worker keeps that the site lacks:" << listed(not_there);
}

}  // namespace

}  // namespace web_test
