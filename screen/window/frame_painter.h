#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "screen/picture.h"

namespace screen {

// Puts a palette picture into the current GL context one to one: the picture lives in a
// texture, so a redraw after an expose costs no upload. Window thread only.
class FramePainter {
  public:
    FramePainter();

    // Needs the window's GL context to be current.
    void create_texture();
    // Converts the palette indices to colours and uploads them.
    void upload(const Picture& frame);
    // Draws the texture at the top left of a window of this size, the rest black.
    void draw(int window_width, int window_height) const;

  private:
    std::array<std::uint32_t, 256> colour_of_index_{};
    std::vector<std::uint32_t> rgba_;
    unsigned int texture_ = 0;
    bool has_frame_ = false;
};

}  // namespace screen
