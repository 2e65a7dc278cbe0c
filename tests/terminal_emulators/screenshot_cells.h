#pragma once

// A terminal window's screenshot read as cells: which cells of a row hold ink (any pixel unlike
// the row's background), so that a test sees where glyphs stand without knowing the font.
#include <optional>
#include <string>
#include <vector>

namespace emulator_test {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // row by row, three bytes a pixel
};

// A binary PPM (P6, as ImageMagick's `import ... ppm:FILE` writes), or nothing.
std::optional<Screenshot> read_ppm(const std::string& path);

// The screenshot as `columns` x `rows` cells, each `width` / `columns` pixels wide: for every
// cell of `row` (0-based) whether it holds ink.
std::vector<bool> inked_cells(const Screenshot& shot, int columns, int rows, int row);

// A row of cells as text for a failure message: "#" inked, "." blank.
std::string cells_text(const std::vector<bool>& inked);

}  // namespace emulator_test
