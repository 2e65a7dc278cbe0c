#pragma once

#include <string>
#include <vector>

#include "screen/cell_page.h"

namespace screen {

// A page as 30 lines of 80 bytes, one a cell. A cell whose colours are equal shows nothing and
// reads as a space.
std::vector<std::string> page_text(const CellPage& page);

}  // namespace screen
