#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Writes a square 32-bit ARGB picture (alpha in the top byte) as an RGBA PNG file, compressed
// as tightly as libpng can. Returns false, with the reason in `error`, if it cannot.
bool write_icon_png(const std::string& path, int size, const std::vector<std::uint32_t>& argb,
                    std::string& error);

}  // namespace tools
