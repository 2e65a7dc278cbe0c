#pragma once

// Rows of text as the tests read a screen back (a window's, a pane's, a page's), and the
// folders they look in: the small helpers every test folder needs the same way.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

using Rows = std::vector<std::string>;

// `text` without the spaces at either end.
inline std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// `row` without the spaces after its last character: a terminal's row as it was written.
inline std::string without_trailing_spaces(std::string_view row) {
    return std::string(row.substr(0, row.find_last_not_of(' ') + 1));
}

// `text` cut or filled with spaces to `width` columns, as a screen's row reads back.
inline std::string padded(std::string_view text, std::size_t width = 80) {
    std::string row(text);
    row.resize(width, ' ');
    return row;
}

inline bool any_row_contains(const Rows& rows, std::string_view part) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& row) { return row.find(part) != std::string::npos; });
}

// The last row with anything on it, without its trailing spaces.
inline std::string last_line(const Rows& rows) {
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        std::string line = without_trailing_spaces(*row);
        if (!line.empty()) return line;
    }
    return {};
}

// The line mode's prompt, its last line, with the room named `room` shown above it.
inline bool at_line_prompt_in(const Rows& rows, std::string_view room) {
    return any_row_contains(rows, room) && last_line(rows) == ">";
}

// The names of the entries in `folder` (none when it cannot be read).
inline std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace test_support
