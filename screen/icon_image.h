#pragma once

#include <cstdint>
#include <vector>

namespace screen {

// A square picture of 32-bit ARGB pixels (alpha in the top byte, not premultiplied), row by
// row from the top left: what the game hands a front end as its icon.
struct IconImage {
    int size = 0;
    std::vector<std::uint32_t> argb;

    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y * size + x)]; }
};

}  // namespace screen
