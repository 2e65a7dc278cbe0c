/*
 * Measures screenshots of a window, and changes or reads a window's state over the test's X
 * connection. The pixel functions work on a Screenshot alone and need no server. The functions
 * that change something finish with XSync, so the server has processed their requests by the time
 * they return.
 */
#include "window_geometry.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace window_test {

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

bool lit(std::uint32_t rgb) {
    return rgb != 0;
}

}  // namespace

Screenshot picture_at(const Screenshot& shot, int x, int y, int factor) {
    Screenshot picture;
    picture.width = kPictureWidth;
    picture.height = kPictureHeight;
    picture.rgb.resize(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
    for (int row = 0; row < kPictureHeight; ++row) {
        for (int column = 0; column < kPictureWidth; ++column) {
            // Sampling factor / 2 into a block keeps clear of its edges. With x 160 and factor 2,
            // column 0 reads pixel 161 and column 639 reads pixel 1439. Positions past the right
            // or bottom edge become black; x and y must not be negative, as only the upper bounds
            // are tested.
            const int from_x = x + column * factor + factor / 2;
            const int from_y = y + row * factor + factor / 2;
            picture.rgb[static_cast<std::size_t>(row) * kPictureWidth + column] =
                from_x < shot.width && from_y < shot.height ? shot.at(from_x, from_y) : 0;
        }
    }
    return picture;
}

namespace {

int count_lit(const Screenshot& shot, const PixelRect& rect, bool inside) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const bool in =
                x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            // Comparing in with inside lets one loop serve both counts. The far edges are
            // exclusive: x 160 with width 1280 covers pixels 160 to 1439.
            count += in == inside && lit(shot.at(x, y));
        }
    }
    return count;
}

}  // namespace

int lit_outside(const Screenshot& shot, const PixelRect& inside) {
    return count_lit(shot, inside, false);
}

int lit_inside(const Screenshot& shot, const PixelRect& inside) {
    return count_lit(shot, inside, true);
}

void resize_window(XClient& x, XWindow window, int width, int height) {
    XResizeWindow(x.display(), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The server has the request now, but a window manager may still have to act on it, so callers
    // should wait for the new size.
    XSync(x.display(), False);
}

bool has_full_screen_state(XClient& x, XWindow window) {
    Display* display = x.display();
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // A window without the property still returns Success, with a count of 0, so the answer is
    // false.
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands out 32-bit items as longs, 8 bytes each on 64-bit Linux, so a cast to a
        // 32-bit type would misread them.
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == full_screen;
    }
    if (data != nullptr) XFree(data);
    return found;
}

void set_key_repeat(XClient& x, int delay_ms, int per_second) {
    XAutoRepeatOn(x.display());
    // XKB takes the interval between repeats in milliseconds: 30 a second becomes 33. per_second
    // must not be 0.
    XkbSetAutoRepeatRate(x.display(), XkbUseCoreKbd, static_cast<unsigned>(delay_ms),
                         static_cast<unsigned>(1000 / per_second));
    XSync(x.display(), False);
}

}  // namespace window_test
