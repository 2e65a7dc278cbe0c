#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frontends/render/picture.h"

namespace window {

// Where the picture goes in a window of some size, in window pixels from the top left.
struct PicturePlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PicturePlacement&, const PicturePlacement&) = default;
};

// The picture as large as the window allows with its shape kept, centred: a whole multiple of
// 640x480 whenever at least one time fits, so every picture pixel becomes an equal square
// block; only a window too small for 1:1 gets a fractional scale.
PicturePlacement place_picture(int window_width, int window_height);

// Puts a palette picture into the current GL context, scaled by `place_picture` with nearest
// neighbour sampling and black around it: the picture lives in a texture, so a redraw after an
// expose or a resize costs no upload. Window thread only.
class FramePainter {
  public:
    FramePainter();

    // Needs the window's GL context to be current.
    void create_texture();
    // Converts the palette indices to colours and uploads them.
    void upload(const render::Picture& frame);
    // Draws the texture where `place_picture` puts it in a window of this size, the rest black.
    void draw(int window_width, int window_height) const;

  private:
    std::array<std::uint32_t, 256> colour_of_index_{};
    std::vector<std::uint32_t> rgba_;
    unsigned int texture_ = 0;
    bool has_frame_ = false;
};

}  // namespace window
