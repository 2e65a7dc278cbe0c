#pragma once

#include <array>
#include <cstdint>

#include "screen/cell_page.h"

namespace render {

// The 640x480 picture a page of cells makes with the 8x16 VGA font.
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kPictureWidth = screen::kColumns * kCellWidth;  // 640
inline constexpr int kPictureHeight = screen::kRows * kCellHeight;   // 480
inline constexpr int kPixelCount = kPictureWidth * kPictureHeight;

// One whole picture: a palette index (0-15) per pixel, row by row from the top left.
using Picture = std::array<std::uint8_t, kPixelCount>;

}  // namespace render
