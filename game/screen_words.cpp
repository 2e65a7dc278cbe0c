#include "game/screen_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "screen/char_screen.h"

namespace deepvaults {

namespace {

// What frames a row of text rather than being part of it: bars, box edges, padding.
constexpr std::string_view kEdgeCharacters = " _\\";

bool has_words(std::string_view row) {
    return std::any_of(row.begin(), row.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// One row as words: edges trimmed, runs of spaces made one.
std::string words_of_row(std::string_view row) {
    const auto first = row.find_first_not_of(kEdgeCharacters);
    const auto last = row.find_last_not_of(kEdgeCharacters);
    row = row.substr(first, last - first + 1);
    std::string words;
    for (const char c : row) {
        if (c == ' ' && !words.empty() && words.back() == ' ') continue;
        words += c;
    }
    return words;
}

void add_line(std::string& words, std::string_view line) {
    if (!words.empty()) words += '\n';
    words += line;
}

// The open directions in the order the exit label names them, as lower-case words.
std::string ways_on(std::string_view exit_label) {
    constexpr std::array<std::string_view, 4> kWords{"NORTH", "EAST", "SOUTH", "WEST"};
    std::vector<std::pair<std::size_t, std::string_view>> named;
    for (const std::string_view word : kWords) {
        const auto at = exit_label.find(word);
        if (at != std::string_view::npos) named.emplace_back(at, word);
    }
    std::sort(named.begin(), named.end());
    std::string text = "Ways on:";
    for (std::size_t i = 0; i < named.size(); ++i) {
        text += i == 0 ? " " : ", ";
        for (const char c : named[i].second) {
            text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return text;
}

}  // namespace

std::string words_of_rows(std::span<const std::string_view> rows) {
    std::string words;
    for (const std::string_view row : rows) {
        if (has_words(row)) add_line(words, words_of_row(row));
    }
    return words;
}

std::string location_words(RoomId room, std::string_view hint_line) {
    const RoomEntry& entry = room_entry(room);
    std::vector<std::string_view> rows{entry.name};
    rows.insert(rows.end(), entry.description.begin(),
                entry.description.begin() + entry.line_count());
    std::string words = words_of_rows(rows);
    add_line(words, ways_on(entry.exit_label));
    add_line(words, words_of_row(hint_line));
    return words;
}

void tell_screen_words(screen::CharScreen& screen, const std::string& words) {
    screen.say_screen_text(words);
}

}  // namespace deepvaults
