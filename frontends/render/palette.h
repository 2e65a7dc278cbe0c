/*
 * Gives the red, green and blue parts, 0 to 255, of each palette index a picture's pixels can
 * hold; an entry's position is its index, so the order matters.
 */
#pragma once

#include <array>
#include <cstdint>

namespace render {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The standard 16-colour VGA palette.
inline constexpr std::array<Rgb, 16> kVgaPalette{{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

}  // namespace render
