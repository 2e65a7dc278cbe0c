#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Writes a square 32-bit ARGB picture (alpha in the top byte) as an RGBA PNG file. The image
// data is stored uncompressed, which keeps the writer free of any library; icons are small.
bool write_png(const std::string& path, int size, const std::vector<std::uint32_t>& argb);

}  // namespace tools
