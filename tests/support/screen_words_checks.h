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

#include "text_rows.h"
#include "world/room_catalogue.h"

namespace test_support {

using WordLines = std::vector<std::string>;

inline const std::string kWaysOn = "Ways on: ";
inline const std::string kHintWords = "If you are stuck just type HELP.";
inline const std::string kEndPromptWords = "Press any key to continue";

inline WordLines lines_of(const std::string& words) {
    WordLines lines;
    std::istringstream in(words);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The words of stored rows as one paragraph: each row trimmed, one space between rows.
inline std::string paragraph(std::span<const std::string_view> rows) {
    std::string words;
    for (const std::string_view row : rows) {
        const std::string row_words = trimmed(row);
        if (row_words.empty()) continue;
        words += (words.empty() ? "" : " ") + row_words;
    }
    return words;
}

// A room's location screen: its name, its description as one paragraph, the ways on (listed
// here from the neighbour table) and the hint.
inline WordLines room_words(deepvaults::RoomId room) {
    const deepvaults::RoomEntry& entry = deepvaults::room_entry(room);
    WordLines lines{
        std::string(entry.name),
        paragraph(
            std::span(entry.description).first(static_cast<std::size_t>(entry.line_count())))};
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

// A text screen: its heading and its lines as one paragraph.
inline WordLines text_screen_words(std::string heading, std::span<const std::string_view> body) {
    return {std::move(heading), paragraph(body)};
}

// Whether a line ends a sentence: a paragraph may be said in lines, but only whole sentences.
inline bool ends_sentence(const std::string& line) {
    std::string_view end = line;
    if (end.ends_with('"') || end.ends_with('\'')) end.remove_suffix(1);
    return end.ends_with('.') || end.ends_with('?') || end.ends_with('!');
}

inline std::set<std::string> directions_of(const std::string& ways_line) {
    std::set<std::string> words;
    std::istringstream in(ways_line.substr(kWaysOn.size()));
    for (std::string word; std::getline(in, word, ',');) words.insert(trimmed(word));
    return words;
}

// The lines heard are the lines expected, the ways-on line in whatever order the exit label
// names them, and nothing of the decoration is left: bars, frames, the compass, the title box.
// An expected paragraph may be heard as several lines where a sentence ends (a stored text's
// own paragraphs within it), never broken inside a sentence.
inline testing::AssertionResult words_match(const WordLines& heard, const WordLines& expected) {
    std::string all;
    for (const std::string& line : heard) all += line + "\n";
    std::size_t next = 0;  // the next line heard
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (next == heard.size()) {
            return testing::AssertionFailure()
                   << "\"" << expected[i] << "\" expected after the last line heard:\n"
                   << all;
        }
        if (expected[i].starts_with(kWaysOn)) {
            if (!heard[next].starts_with(kWaysOn) ||
                directions_of(heard[next]) != directions_of(expected[i])) {
                return testing::AssertionFailure() << "line " << next << " is \"" << heard[next]
                                                   << "\", expected \"" << expected[i] << "\"";
            }
            ++next;
            continue;
        }
        std::string words = heard[next];
        while (words != expected[i] && words.size() < expected[i].size() &&
               ends_sentence(heard[next]) && next + 1 < heard.size()) {
            words += " " + heard[++next];
        }
        if (words != expected[i]) {
            return testing::AssertionFailure()
                   << "line " << next << " is \"" << heard[next] << "\", expected \"" << expected[i]
                   << "\" (said as \"" << words << "\")";
        }
        ++next;
    }
    if (next != heard.size()) {
        return testing::AssertionFailure() << heard.size() - next << " lines more than expected:\n"
                                           << all;
    }
    for (const char* decoration : {"__", "\\", "][", "+-", "  ", "Deepvaults Of Morrowgrim  "}) {
        if (all.find(decoration) != std::string::npos)
            return testing::AssertionFailure() << "decoration \"" << decoration << "\" in:\n"
                                               << all;
    }
    return testing::AssertionSuccess();
}

}  // namespace test_support
