#include "game/emblem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// FNV-1a over every pixel of the pictures in turn.
std::uint64_t fingerprint(const std::vector<int>& sizes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const int size : sizes) {
        for (const std::uint32_t pixel : deepvaults::make_emblem_icon(size).argb) {
            for (int byte = 0; byte < 4; ++byte) {
                hash ^= (pixel >> (8 * byte)) & 0xFF;
                hash *= 1099511628211ull;
            }
        }
    }
    return hash;
}

// The emblem drawn the quick way is the picture the exact test of every sample drew, to the
// last bit, at every size up to 64 and at the desktop's large ones. The fingerprint is that of
// the exact drawing.
TEST(Emblem, EverySizeIsThePictureTheExactDrawingMade) {
    std::vector<int> sizes;
    for (int size = 1; size <= 64; ++size) sizes.push_back(size);
    for (const int size : {96, 128, 256}) sizes.push_back(size);
    EXPECT_EQ(fingerprint(sizes), 14225628420735891148ull);
}

}  // namespace
