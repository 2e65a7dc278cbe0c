#pragma once

#include <cstdint>
#include <vector>

#include "screen/icon_image.h"

namespace window {

// Area-averaged scaling to a smaller square, so thin strokes fade instead of vanishing.
screen::IconImage scale_icon(const screen::IconImage& source, int size);

// The window's icon property: for each picture its width, its height and its pixels.
std::vector<std::uint32_t> net_wm_icon_data(const std::vector<screen::IconImage>& images);

}  // namespace window
