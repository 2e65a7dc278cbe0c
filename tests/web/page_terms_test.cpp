// The facts the page's scripts share with the game are written once, in C++, and come to the
// page as the built module page_terms.js: every name a script takes from it is one the build
// writes, and no script writes a notice's kind again as a text of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "browser_bridge.h"

namespace web_test {

namespace {

namespace fs = std::filesystem;

const char* const kTerms = "page_terms.js";

std::string text_of(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The site's scripts but the terms themselves, by name.
std::map<std::string, std::string> scripts_of_the_site(const fs::path& site) {
    std::map<std::string, std::string> scripts;
    for (const auto& entry : fs::directory_iterator(site)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".js" && name != kTerms) {
            scripts[name] = text_of(entry.path());
        }
    }
    return scripts;
}

// The names a script imports or passes on from the terms: `{a, b as c} from "./page_terms.js"`.
std::set<std::string> names_taken(const std::string& script) {
    static const std::regex taking(R"re(\{([^}]*)\}\s*from\s*"\./page_terms\.js")re");
    static const std::regex name(R"re(([A-Za-z_$][\w$]*)(\s+as\s+[\w$]+)?)re");
    std::set<std::string> names;
    for (auto match = std::sregex_iterator(script.begin(), script.end(), taking);
         match != std::sregex_iterator(); ++match) {
        const std::string list = (*match)[1];
        for (auto one = std::sregex_iterator(list.begin(), list.end(), name);
             one != std::sregex_iterator(); ++one) {
            names.insert((*one)[1]);
        }
    }
    return names;
}

// What the terms export: each constant's name with its text, "" for one that is no string.
std::map<std::string, std::string> exported(const std::string& terms) {
    static const std::regex constant(R"re(export const ([\w$]+) = ("([^"]*)")?)re");
    std::map<std::string, std::string> constants;
    for (auto match = std::sregex_iterator(terms.begin(), terms.end(), constant);
         match != std::sregex_iterator(); ++match) {
        constants[(*match)[1]] = (*match)[3];
    }
    return constants;
}

std::string listed(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += " " + name;
    return text.empty() ? " (none)" : text;
}

class PageTerms : public testing::Test {
  protected:
    const fs::path site = built_site_dir();
    const std::map<std::string, std::string> terms = exported(text_of(site / kTerms));
    const std::map<std::string, std::string> scripts = scripts_of_the_site(site);
};

TEST_F(PageTerms, EveryNameTheScriptsTakeIsOneTheBuildWrites) {
    ASSERT_FALSE(terms.empty()) << "no terms in " << (site / kTerms);
    std::set<std::string> taken_anywhere;
    for (const auto& [name, script] : scripts) {
        std::set<std::string> unknown;
        for (const std::string& taken : names_taken(script)) {
            taken_anywhere.insert(taken);
            if (!terms.contains(taken)) unknown.insert(taken);
        }
        EXPECT_TRUE(unknown.empty())
            << name << " takes what " << kTerms << " does not have:" << listed(unknown);
    }
    // The scripts that share the facts: the keys', the command line's and the notices'.
    for (const char* used : {"kBrowserKeys", "kLineCharacters", "kTypedLineNotice"}) {
        EXPECT_TRUE(taken_anywhere.contains(used)) << used;
    }
}

TEST_F(PageTerms, NoScriptWritesANoticeKindOfItsOwn) {
    std::set<std::string> kinds;
    for (const auto& [name, text] : terms) {
        if (name.ends_with("Notice")) kinds.insert(text);
    }
    ASSERT_TRUE(kinds.contains("typed_line")) << "the notices' kinds in " << (site / kTerms);
    for (const auto& [name, script] : scripts) {
        std::set<std::string> written;
        for (const std::string& kind : kinds) {
            if (script.find('"' + kind + '"') != std::string::npos) written.insert(kind);
        }
        EXPECT_TRUE(written.empty()) << name << " writes notice kinds of its own (" << kTerms
                                     << " has them):" << listed(written);
    }
}

}  // namespace

}  // namespace web_test
