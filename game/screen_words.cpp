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
constexpr std::size_t kScreenColumns = 80;

bool has_words(std::string_view row) {
    return std::any_of(row.begin(), row.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A heading bar or a row of a box: its words are a line of their own whatever its width.
bool framed(std::string_view row) {
    const auto first = row.find_first_not_of(' ');
    const auto last = row.find_last_not_of(' ');
    return first != std::string_view::npos &&
           (row[first] == '_' || row[first] == '\\' || row[last] == '_' || row[last] == '\\');
}

// One row as words: edges trimmed, runs of spaces made one.
std::string words_of_row(std::string_view row) {
    const auto first = row.find_first_not_of(kEdgeCharacters);
    if (first == std::string_view::npos) return {};
    const auto last = row.find_last_not_of(kEdgeCharacters);
    row = row.substr(first, last - first + 1);
    std::string words;
    for (const char c : row) {
        if (c == ' ' && !words.empty() && words.back() == ' ') continue;
        words += c;
    }
    return words;
}

bool ends_sentence(std::string_view row) {
    const auto last = row.find_last_not_of(' ');
    if (last == std::string_view::npos) return false;
    const bool quoted = (row[last] == '"' || row[last] == '\'') && last > 0;
    return std::string_view(".?!").find(row[quoted ? last - 1 : last]) != std::string_view::npos;
}

// The stored texts fill their rows as a typewriter would, breaking a paragraph wherever the
// next word no longer fits their margin (which varies from text to text). So a row ends its
// paragraph only where it ends a sentence and the next row's first word would still have
// fitted on the screen's row.
bool runs_on(std::string_view row, std::string_view next) {
    if (framed(row) || framed(next) || !has_words(next)) return false;
    if (!ends_sentence(row)) return true;
    const auto word_start = next.find_first_not_of(' ');
    const auto word_end = next.find(' ', word_start);
    const std::size_t word =
        (word_end == std::string_view::npos ? next.size() : word_end) - word_start;
    const std::size_t used = row.find_last_not_of(' ') + 1;
    return used + 1 + word > kScreenColumns;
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
    bool runs_on_from_before = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!has_words(rows[i])) continue;
        if (runs_on_from_before) {
            words += ' ';
            words += words_of_row(rows[i]);
        } else {
            add_line(words, words_of_row(rows[i]));
        }
        runs_on_from_before = i + 1 < rows.size() && runs_on(rows[i], rows[i + 1]);
    }
    return words;
}

std::string location_words(RoomId room, std::string_view hint_line) {
    const RoomEntry& entry = room_entry(room);
    std::string words(entry.name);
    add_line(words,
             words_of_rows(
                 std::span(entry.description).first(static_cast<std::size_t>(entry.line_count()))));
    add_line(words, ways_on(entry.exit_label));
    add_line(words, words_of_row(hint_line));
    return words;
}

void tell_screen_words(screen::CharScreen& screen, const std::string& words) {
    screen.say_screen_text(words);
}

}  // namespace deepvaults
