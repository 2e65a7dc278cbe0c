#pragma once

#include <cstdint>
#include <vector>

#include "screen/icon_image.h"

namespace screen {

// Area-averaged scaling to a smaller square, so thin strokes fade instead of vanishing.
IconImage scale_icon(const IconImage& source, int size);

// The window's icon property: for each picture its width, its height and its pixels.
std::vector<std::uint32_t> net_wm_icon_data(const std::vector<IconImage>& images);

}  // namespace screen
