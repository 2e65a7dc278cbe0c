/*
 * Turns a page of character cells into a picture of palette indices, copying each cell's font
 * bitmap into its own 8x16 block, so blocks never overlap and every pixel is written once.
 */
#include "frontends/render/cell_renderer.h"

#include "frontends/render/vga_font.h"

namespace render {

void render_cells(const screen::CellPage& page, Picture& out) {
    for (int row = 0; row < screen::kRows; ++row) {
        for (int column = 0; column < screen::kColumns; ++column) {
            const screen::Cell& cell =
                page[static_cast<std::size_t>(row * screen::kColumns + column)];
            const Glyph& glyph = kVgaFont[cell.byte];
            // The cell at row 1, column 2 starts at 1 * 16 * 640 + 2 * 8 = 10256.
            std::uint8_t* pixel =
                out.data() + row * kCellHeight * kPictureWidth + column * kCellWidth;
            for (int y = 0; y < kCellHeight; ++y, pixel += kPictureWidth) {
                const std::uint8_t bits = glyph[y];
                for (int x = 0; x < kCellWidth; ++x)
                    pixel[x] = (bits & (0x80 >> x)) ? cell.foreground : cell.background;
            }
        }
    }
}

}  // namespace render
