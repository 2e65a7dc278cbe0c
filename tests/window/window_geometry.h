#pragma once

#include "x_client.h"

namespace window_test {

// A rectangle of window pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The 640x480 picture read out of a window that shows it `factor` times enlarged from `origin`:
// one window pixel per picture pixel, the centre of each block.
Screenshot picture_at(const Screenshot& shot, int x, int y, int factor);
// Window pixels outside `inside` that are not black.
int lit_outside(const Screenshot& shot, const PixelRect& inside);
int lit_inside(const Screenshot& shot, const PixelRect& inside);

// Geometry and state of a top-level window, as a window manager would handle them.
void resize_window(XClient& x, XWindow window, int width, int height);
bool has_full_screen_state(XClient& x, XWindow window);
// The server's key repeat: first repeat after `delay_ms`, then `per_second` a second.
void set_key_repeat(XClient& x, int delay_ms, int per_second);

}  // namespace window_test
