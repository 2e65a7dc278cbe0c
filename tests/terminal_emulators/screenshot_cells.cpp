/*
 * Turns a binary PPM into inked and blank cells: read_ppm loads the pixels, inked_cells compares
 * one row of cells with that row's own background, and cells_text prints the result. The cell size
 * comes from dividing the picture by the grid, so no font metrics are needed.
 */
#include "screenshot_cells.h"

#include <array>
#include <fstream>
#include <map>
#include <sstream>

namespace emulator_test {

namespace {

// The next number of a PPM header, past blanks and comments.
bool header_number(std::istream& in, int& value) {
    in >> std::ws;
    while (in.peek() == '#') {
        std::string comment;
        std::getline(in, comment);
        in >> std::ws;
    }
    return static_cast<bool>(in >> value);
}

using Pixel = std::array<unsigned char, 3>;

Pixel pixel_at(const Screenshot& shot, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * shot.width + x) * 3;
    return {shot.rgb[at], shot.rgb[at + 1], shot.rgb[at + 2]};
}

}  // namespace

std::optional<Screenshot> read_ppm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int most = 0;
    Screenshot shot;
    if (!(in >> magic) || magic != "P6" || !header_number(in, shot.width) ||
        !header_number(in, shot.height) || !header_number(in, most) || most != 255)
        return std::nullopt;
    // Exactly one byte is skipped, since the pixel data may itself begin with a value that reads
    // as white space.
    in.get();  // the one blank after the header
    shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
    if (!in.read(reinterpret_cast<char*>(shot.rgb.data()),
                 static_cast<std::streamsize>(shot.rgb.size())))
        return std::nullopt;
    return shot;
}

std::vector<bool> inked_cells(const Screenshot& shot, int columns, int rows, int row) {
    std::vector<bool> inked(static_cast<std::size_t>(columns), false);
    const int cell_width = shot.width / columns;
    const int cell_height = shot.height / rows;
    // A picture with fewer pixels than cells either way counts as blank, which also keeps the
    // division by cell_width below from being by zero.
    if (cell_width == 0 || cell_height == 0) return inked;
    const int top = row * cell_height;
    // The background is the row's commonest colour.
    std::map<Pixel, int> counts;
    for (int y = top; y < top + cell_height; ++y)
        for (int x = 0; x < columns * cell_width; ++x) ++counts[pixel_at(shot, x, y)];
    Pixel background{};
    int most = 0;
    // On a tie the colour that sorts first wins, since only a greater count replaces it.
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            background = colour;
        }
    }
    // With cells 6 pixels wide, x = 75 falls in cell 12. Pixels past the last whole cell are left
    // out, which keeps the index below columns.
    for (int y = top; y < top + cell_height; ++y)
        for (int x = 0; x < columns * cell_width; ++x)
            if (pixel_at(shot, x, y) != background)
                inked[static_cast<std::size_t>(x / cell_width)] = true;
    return inked;
}

std::string cells_text(const std::vector<bool>& inked) {
    std::string text;
    for (const bool cell : inked) text += cell ? '#' : '.';
    return text;
}

}  // namespace emulator_test
