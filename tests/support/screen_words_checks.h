#pragma once

// What the screens should say to a screen reader, from the world's own texts, for the headless
// and the browser tests of the game's words.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "world/room_catalogue.h"

namespace test_support {

using WordLines = std::vector<std::string>;

inline const std::string kWaysOn = "Ways on: ";
inline const std::string kHintWords = "If you are stuck just type HELP.";
inline const std::string kEndPromptWords = "Press any key to continue";

inline std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

inline WordLines lines_of(const std::string& words) {
    WordLines lines;
    std::istringstream in(words);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A room's location screen: its name, its description lines, the ways on (listed here from the
// neighbour table) and the hint.
inline WordLines room_words(deepvaults::RoomId room) {
    const deepvaults::RoomEntry& entry = deepvaults::room_entry(room);
    WordLines lines{std::string(entry.name)};
    for (int i = 0; i < entry.line_count(); ++i) lines.push_back(trimmed(entry.description[i]));
    const char* names[] = {"north", "east", "south", "west"};
    std::string ways = kWaysOn;
    for (const auto direction : deepvaults::kDirections) {
        if (!deepvaults::neighbour_of(room, direction)) continue;
        if (ways != kWaysOn) ways += ", ";
        ways += names[static_cast<int>(direction)];
    }
    lines.push_back(ways);
    lines.push_back(kHintWords);
    return lines;
}

// A text screen: its heading and its lines.
inline WordLines text_screen_words(std::string heading, std::span<const std::string_view> body) {
    WordLines lines{std::move(heading)};
    for (const std::string_view line : body) lines.push_back(trimmed(line));
    return lines;
}

inline std::set<std::string> directions_of(const std::string& ways_line) {
    std::set<std::string> words;
    std::istringstream in(ways_line.substr(kWaysOn.size()));
    for (std::string word; std::getline(in, word, ',');) words.insert(trimmed(word));
    return words;
}

// The lines heard are the lines expected, the ways-on line in whatever order the exit label
// names them, and nothing of the decoration is left: bars, frames, the compass, the title box.
inline testing::AssertionResult words_match(const WordLines& heard, const WordLines& expected) {
    std::string all;
    for (const std::string& line : heard) all += line + "\n";
    if (heard.size() != expected.size()) {
        return testing::AssertionFailure()
               << heard.size() << " lines, " << expected.size() << " expected:\n"
               << all;
    }
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const bool ways = expected[i].starts_with(kWaysOn);
        const bool same = ways ? heard[i].starts_with(kWaysOn) &&
                                     directions_of(heard[i]) == directions_of(expected[i])
                               : heard[i] == expected[i];
        if (!same) {
            return testing::AssertionFailure() << "line " << i << " is \"" << heard[i]
                                               << "\", expected \"" << expected[i] << "\"";
        }
    }
    for (const char* decoration : {"__", "\\", "][", "+-", "  ", "Deepvaults Of Morrowgrim  "}) {
        if (all.find(decoration) != std::string::npos)
            return testing::AssertionFailure() << "decoration \"" << decoration << "\" in:\n"
                                               << all;
    }
    return testing::AssertionSuccess();
}

}  // namespace test_support
