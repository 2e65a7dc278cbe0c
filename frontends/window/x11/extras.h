#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

// Window work FreeGLUT leaves out, done with plain Xlib on the window thread.
namespace window::x11 {

// Sets _NET_WM_ICON from width, height, pixels records.
void set_net_wm_icon(Display* display, Window window, const std::vector<std::uint32_t>& data);

// Asks the window manager for a window of this size that the player may resize, but not below
// the minimum.
void set_size_hints(Display* display, Window window, int width, int height, int min_width,
                    int min_height);

// Full screen on and off. With a window manager that knows _NET_WM_STATE_FULLSCREEN it is asked
// to do it; without one the window covers the whole screen itself and gets its old place back
// afterwards, and sets _NET_WM_STATE so that others can tell.
class FullScreenSwitch {
  public:
    void toggle(Display* display, Window window);

  private:
    bool on_ = false;  // only tracked without a window manager
    int saved_x_ = 0;
    int saved_y_ = 0;
    int saved_width_ = 0;
    int saved_height_ = 0;
};

// With no window manager to place it, a new window sits one pixel off the screen's top left
// corner, which would cut a row and a column off the picture: put it on the screen then.
void place_if_unmanaged(Display* display, Window window);

// Held keys repeat as further presses without the release X would otherwise put between them.
void use_detectable_auto_repeat(Display* display);

}  // namespace window::x11
