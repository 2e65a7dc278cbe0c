#pragma once

#include <cstdint>
#include <vector>

namespace screen {

// A square picture of 32-bit ARGB pixels (alpha in the top byte, not premultiplied), row by
// row from the top left.
struct IconImage {
    int size = 0;
    std::vector<std::uint32_t> argb;

    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y * size + x)]; }
};

// The game's own icon: a grey compass-rose emblem on a transparent background. The window's
// icons are scaled down from the 50x50 picture; larger sizes (desktop icons) are drawn afresh.
inline constexpr int kIconSourceSize = 50;
IconImage make_emblem_icon(int size = kIconSourceSize);

// Area-averaged scaling to a smaller square, so thin strokes fade instead of vanishing.
IconImage scale_icon(const IconImage& source, int size);

// The window's icon property: for each picture its width, its height and its pixels.
std::vector<std::uint32_t> net_wm_icon_data(const std::vector<IconImage>& images);

}  // namespace screen
