#pragma once

#include <array>
#include <cstdint>

namespace screen {

// The character grid and the pixel picture it is drawn on.
inline constexpr int kColumns = 80;
inline constexpr int kRows = 30;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kPictureWidth = kColumns * kCellWidth;  // 640
inline constexpr int kPictureHeight = kRows * kCellHeight;   // 480
inline constexpr int kPixelCount = kPictureWidth * kPictureHeight;

// One whole page: a palette index (0-15) per pixel, row by row from the top left.
using Picture = std::array<std::uint8_t, kPixelCount>;

}  // namespace screen
