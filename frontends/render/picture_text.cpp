/*
 * Recovers text from a drawn picture by rebuilding each cell's bitmap from its pixels and looking
 * it up in a reversed font table. The overload for palette indices only wraps the picture in a
 * pixel test and hands it to the other one, which does the work. The match is exact: a cell with
 * one wrong pixel reads as unknown unless it happens to form another glyph.
 */
#include "frontends/render/picture_text.h"

#include <map>

#include "frontends/render/vga_font.h"

namespace render {

namespace {

// Glyph bitmap to byte, built once; printable ASCII is entered last so it wins over
// look-alike control and graphics bytes.
const std::map<Glyph, char>& glyph_lookup() {
    static const std::map<Glyph, char> lookup = [] {
        std::map<Glyph, char> table;
        // Later entries overwrite earlier ones, so counting down leaves a shared glyph with its
        // lowest byte within each of the two passes.
        for (int byte = 255; byte >= 0; --byte) {
            const bool printable = byte >= 32 && byte <= 126;
            if (!printable) table[kVgaFont[byte]] = static_cast<char>(byte);
        }
        for (int byte = 126; byte >= 32; --byte) table[kVgaFont[byte]] = static_cast<char>(byte);
        return table;
    }();
    return lookup;
}

}  // namespace

std::vector<std::string> read_picture_text(const std::function<bool(int x, int y)>& lit) {
    const auto& lookup = glyph_lookup();
    std::vector<std::string> lines(screen::kRows, std::string(screen::kColumns, ' '));
    for (int row = 0; row < screen::kRows; ++row) {
        for (int column = 0; column < screen::kColumns; ++column) {
            Glyph cell{};
            for (int y = 0; y < kCellHeight; ++y) {
                std::uint8_t bits = 0;
                for (int x = 0; x < kCellWidth; ++x) {
                    // Builds the row in the font's bit order, or no lookup would match: x = 2 sets
                    // 0x20.
                    if (lit(column * kCellWidth + x, row * kCellHeight + y)) bits |= 0x80 >> x;
                }
                cell[y] = bits;
            }
            const auto found = lookup.find(cell);
            lines[row][column] = found == lookup.end() ? kUnknownCell : found->second;
        }
    }
    return lines;
}

std::vector<std::string> read_picture_text(const Picture& picture, int foreground) {
    return read_picture_text([&](int x, int y) {
        return picture[static_cast<std::size_t>(y) * kPictureWidth + x] == foreground;
    });
}

}  // namespace render
