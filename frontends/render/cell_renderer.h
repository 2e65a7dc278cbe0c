#pragma once

#include "frontends/render/picture.h"
#include "screen/cell_page.h"

namespace render {

// Draws every cell with its glyph from the VGA font: all 128 pixels of a cell, the glyph's in
// the foreground colour and the rest in the background colour.
void render_cells(const screen::CellPage& page, Picture& out);

}  // namespace render
