/*
 * Draws a picture of palette indices as one textured quad in the current GL context. The
 * constructor fills a table of colours, `upload` runs the indices through it into `rgba_` and on
 * into the texture, and `draw` shows that texture where `place_picture` puts it. `create_texture`
 * has to run before both, since they bind the texture it makes. Until the first upload, `draw`
 * leaves the window black.
 */
#include "frontends/window/frame_painter.h"

#include <GL/gl.h>
#include <GL/glext.h>  // GL_CLAMP_TO_EDGE, which Windows' OpenGL 1.1 header lacks

#include <algorithm>
#include <cstring>

#include "frontends/render/palette.h"

namespace window {

namespace {

// Power-of-two texture sizes work on every GL version; the picture fills its top-left part.
constexpr int kTextureWidth = 1024;
constexpr int kTextureHeight = 512;
// The picture's share of the texture, used as texture coordinates so that the unused right and
// bottom parts stay out of sight: 640 / 1024 = 0.625 across and 480 / 512 = 0.9375 down.
constexpr double kRight = static_cast<double>(render::kPictureWidth) / kTextureWidth;
constexpr double kBottom = static_cast<double>(render::kPictureHeight) / kTextureHeight;

}  // namespace

PicturePlacement place_picture(int window_width, int window_height) {
    if (window_width <= 0 || window_height <= 0) return {};
    PicturePlacement placement;
    // Integer division drops the fraction and the tighter direction decides: 1920x1080 gives
    // min(3, 2) = 2, so a 1280x960 picture at x 320, y 60. Zero means that 1:1 does not fit.
    const int whole =
        std::min(window_width / render::kPictureWidth, window_height / render::kPictureHeight);
    if (whole >= 1) {
        placement.width = render::kPictureWidth * whole;
        placement.height = render::kPictureHeight * whole;
    } else if (window_width * render::kPictureHeight <= window_height * render::kPictureWidth) {
        // The test above compares the two ratios by cross-multiplying, without rounding. A 500x400
        // window gives 240000 <= 256000, so the width stays 500 and the height becomes 500 * 480 /
        // 640 = 375.
        placement.width = window_width;  // the width is the tighter limit
        placement.height = window_width * render::kPictureHeight / render::kPictureWidth;
    } else {
        placement.height = window_height;
        placement.width = window_height * render::kPictureWidth / render::kPictureHeight;
    }
    placement.x = (window_width - placement.width) / 2;
    placement.y = (window_height - placement.height) / 2;
    return placement;
}

FramePainter::FramePainter() : rgba_(render::kPixelCount) {
    // Indices above 15 never occur; they show as black rather than as garbage.
    for (std::size_t index = 0; index < render::kVgaPalette.size(); ++index) {
        const render::Rgb& colour = render::kVgaPalette[index];
        // Bytes in memory order R, G, B, A for GL_RGBA / GL_UNSIGNED_BYTE.
        const std::uint8_t bytes[4] = {colour.red, colour.green, colour.blue, 0xFF};
        std::uint32_t packed = 0;
        static_assert(sizeof packed == sizeof bytes);
        // Copying the bytes keeps their order in memory on any machine; building the word with
        // shifts would tie it to the byte order.
        std::memcpy(&packed, bytes, sizeof packed);
        colour_of_index_[index] = packed;
    }
}

void FramePainter::create_texture() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // GL's default minifying filter reads mipmaps; this texture has none and would count as
    // incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer only reserves storage; `upload` later replaces the picture's part of it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureWidth, kTextureHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
}

void FramePainter::upload(const render::Picture& frame) {
    for (std::size_t i = 0; i < frame.size(); ++i) rgba_[i] = colour_of_index_[frame[i]];
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, render::kPictureWidth, render::kPictureHeight, GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba_.data());
    has_frame_ = true;
}

void FramePainter::draw(int window_width, int window_height) const {
    glViewport(0, 0, window_width, window_height);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!has_frame_) return;
    // One unit per window pixel with y growing downwards.
    const PicturePlacement at = place_picture(window_width, window_height);
    const int left = at.x;
    const int top = at.y;
    const int right = at.x + at.width;
    const int bottom = at.y + at.height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped to make y grow downwards, so the first uploaded row, at texture
    // coordinate 0, lands at the top.
    glOrtho(0, window_width, window_height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Takes the texel's colour as it is; the default mode would multiply it by the current GL
    // colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2i(left, top);
    glTexCoord2d(kRight, 0);
    glVertex2i(right, top);
    glTexCoord2d(kRight, kBottom);
    glVertex2i(right, bottom);
    glTexCoord2d(0, kBottom);
    glVertex2i(left, bottom);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

}  // namespace window
