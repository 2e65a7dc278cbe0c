#pragma once

#include <array>
#include <cstdint>

namespace render {

// One 8x16 bitmap per byte value, code page 437 order. Row 0 is the top; bit 7 is the left pixel.
using Glyph = std::array<std::uint8_t, 16>;

// Generated at build time from the console-data VGA font.
extern const std::array<Glyph, 256> kVgaFont;

}  // namespace render
