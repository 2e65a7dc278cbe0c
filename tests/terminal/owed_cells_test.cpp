// What the terminal front end owes the terminal of the frames it is shown: each cell that
// differs from what it put, whatever frames came meanwhile, and no cell more.
#include "frontends/terminal/owed_cells.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using terminal::OwedCells;
using Span = OwedCells::Span;

// A frame as the screen pushes it: its changed rows those that differ from `before`.
screen::Frame next_frame(const screen::Frame& before, const screen::CellPage& cells) {
    screen::Frame frame;
    frame.cells = cells;
    for (int row = 1; row <= screen::kRows; ++row) {
        for (int column = 1; column <= screen::kColumns; ++column) {
            const std::size_t at = screen::cell_index(row, column);
            if (cells[at] != before.cells[at]) frame.changed_rows |= std::uint32_t{1} << (row - 1);
        }
    }
    return frame;
}

void write(screen::CellPage& cells, int row, int column, std::string_view text) {
    for (const char c : text)
        cells[screen::cell_index(row, column++)].byte = static_cast<std::uint8_t>(c);
}

// What the terminal shows once the owed spans are put, as the front end puts them.
void put_owed(const OwedCells& owed, screen::CellPage& shown, int& cells_put) {
    for (int row = 1; row <= screen::kRows; ++row) {
        const Span span = owed.span(row);
        for (int column = span.first; column <= span.last; ++column) {
            const std::size_t at = screen::cell_index(row, column);
            shown[at] = owed.newest().cells[at];
            ++cells_put;
        }
    }
}

TEST(OwedCells, TheFirstFrameAndABlankedTerminalAreOwedWhole) {
    OwedCells owed;
    screen::Frame first;
    first.changed_rows = screen::kAllRows;
    owed.take(first);
    EXPECT_EQ(owed.rows(), screen::kAllRows);
    EXPECT_EQ(owed.span(1), (Span{1, screen::kColumns}));
    EXPECT_EQ(owed.span(screen::kRows), (Span{1, screen::kColumns}));
    owed.paid();
    EXPECT_EQ(owed.rows(), 0u);
    EXPECT_TRUE(owed.span(1).empty());
    owed.owe_all();
    EXPECT_EQ(owed.span(17), (Span{1, screen::kColumns}));
}

struct ChangeCase {
    const char* what;
    std::vector<std::vector<std::pair<int, const char*>>> frames;  // columns written on row 2
    Span owed;
};

const ChangeCase kChangeCases[] = {
    {"the countdown's last digit", {{{44, "9"}}}, {44, 44}},
    {"two digits", {{{43, "59"}}}, {43, 44}},
    {"two frames before the terminal took either", {{{5, "A"}}, {{70, "B"}}}, {5, 70}},
    {"a change and its undoing", {{{12, "X"}}, {{12, " "}}}, {12, 12}},
    {"the row's ends", {{{1, "<"}, {80, ">"}}}, {1, 80}},
};

void PrintTo(const ChangeCase& change, std::ostream* out) {
    *out << change.what;
}

class OwedChanges : public testing::TestWithParam<ChangeCase> {};

TEST_P(OwedChanges, OnlyTheColumnsThatChangedAreOwed) {
    const ChangeCase& change = GetParam();
    OwedCells owed;
    screen::Frame frame;
    write(frame.cells, 2, 30, "Time left: 10:00");
    frame.changed_rows = screen::kAllRows;
    owed.take(frame);
    owed.paid();
    for (const auto& writes : change.frames) {
        screen::CellPage cells = frame.cells;
        for (const auto& [column, text] : writes) write(cells, 2, column, text);
        frame = next_frame(frame, cells);
        owed.take(frame);
    }
    EXPECT_EQ(owed.rows(), std::uint32_t{1} << 1);
    EXPECT_EQ(owed.span(2), change.owed);
    EXPECT_TRUE(owed.span(1).empty());
    EXPECT_TRUE(owed.span(3).empty());
}

INSTANTIATE_TEST_SUITE_P(Terminal, OwedChanges, testing::ValuesIn(kChangeCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// Random frames, put now and then (as when the terminal takes an update late), and blankings:
// once the owed cells are put, the terminal shows the newest frame, cell for cell.
TEST(OwedCells, PutNowAndThenTheTerminalShowsTheNewestFrame) {
    std::mt19937 random(40);
    for (int play = 0; play < 300; ++play) {
        OwedCells owed;
        screen::Frame frame;
        screen::CellPage shown;
        for (auto& cell : shown) cell.byte = '?';  // nothing put yet
        frame.changed_rows = screen::kAllRows;
        owed.take(frame);
        int cells_put = 0;
        const int frames = 1 + static_cast<int>(random() % 8);
        for (int step = 0; step < frames; ++step) {
            screen::CellPage cells = frame.cells;
            for (int writes = static_cast<int>(random() % 5); writes > 0; --writes) {
                const int row = 1 + static_cast<int>(random() % screen::kRows);
                const int column = 1 + static_cast<int>(random() % screen::kColumns);
                auto& cell = cells[screen::cell_index(row, column)];
                cell.byte = static_cast<std::uint8_t>('a' + random() % 3);
                cell.foreground = static_cast<std::uint8_t>(random() % 2 == 0 ? 15 : 14);
            }
            frame = next_frame(frame, cells);
            frame.cursor = {1 + static_cast<int>(random() % screen::kRows), 1};
            owed.take(frame);
            if (random() % 3 == 0) {
                for (auto& cell : shown) cell.byte = '?';  // a change of size blanked it
                owed.owe_all();
            }
            if (random() % 2 == 0) {
                put_owed(owed, shown, cells_put);
                owed.paid();
            }
        }
        put_owed(owed, shown, cells_put);
        owed.paid();
        ASSERT_EQ(shown, frame.cells) << "play " << play;
        EXPECT_EQ(owed.newest().cursor, frame.cursor);
    }
}

}  // namespace
