#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontends/render/picture.h"

namespace render {

// Marks a cell whose pixels match no glyph of the font.
inline constexpr char kUnknownCell = '\x7f';

// Reads a picture back as text: 30 lines of 80 bytes, each cell matched against the font.
// `lit(x, y)` says whether the pixel shows foreground. Blank cells read as spaces; where
// several bytes share a glyph, printable ASCII wins.
std::vector<std::string> read_picture_text(const std::function<bool(int x, int y)>& lit);

// The same for a page of palette indices, with `foreground` as the text colour.
std::vector<std::string> read_picture_text(const Picture& picture, int foreground = 15);

}  // namespace render
