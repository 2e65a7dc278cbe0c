#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace screen {

// The character grid: 80 columns by 30 rows, row 1 at the top.
inline constexpr int kColumns = 80;
inline constexpr int kRows = 30;
inline constexpr int kCellCount = kColumns * kRows;

// One character cell: the byte shown (a code page 437 glyph) and its two palette colours.
struct Cell {
    std::uint8_t byte = ' ';
    std::uint8_t foreground = 15;
    std::uint8_t background = 0;

    friend bool operator==(const Cell&, const Cell&) = default;
};

// Whether `count` cells from `a` and from `b` are the same, compared as the bytes they are: a
// cell by cell comparison of a whole page costs some ten times more.
inline bool same_cells(const Cell* a, const Cell* b, std::size_t count) {
    static_assert(std::has_unique_object_representations_v<Cell>);
    return std::memcmp(a, b, count * sizeof(Cell)) == 0;
}

// A cell's place on the screen, 1-based.
struct CellPosition {
    int row = 1;
    int column = 1;

    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// A whole page, row by row from the top left. This is everything a frame holds: the game only
// ever draws whole cells, so turning them into pixels is left to whoever shows the frame.
using CellPage = std::array<Cell, kCellCount>;

// The cell at a 1-based row and column.
constexpr std::size_t cell_index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

}  // namespace screen
