#include "frontends/window/native_window.h"

#include <GL/glx.h>
#include <poll.h>

#include "frontends/platform/wall_clock_watch.h"
#include "frontends/render/picture.h"
#include "frontends/window/window_icon.h"
#include "frontends/window/x11/extras.h"
#include "frontends/window/x11/key_source.h"
#include "frontends/window/x11/window_class.h"

namespace window {

namespace {

constexpr int kLargeIconSize = 32;
constexpr int kSmallIconSize = 16;

void (*display_lost)() = nullptr;

int on_io_error(Display*) {
    // Xlib exits the process when this returns.
    display_lost();
    return 0;
}

}  // namespace

struct NativeWindow::Parts {
    Display* display = nullptr;
    Window window = 0;
    x11::XKeySource keys;
    x11::FullScreenSwitch full_screen;
    platform::WallClockWatch clock_watch;
    std::function<void()> clock_set;
};

NativeWindow::NativeWindow() : parts_(std::make_unique<Parts>()) {}

NativeWindow::~NativeWindow() = default;

bool NativeWindow::display_available() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    int error_base = 0;
    int event_base = 0;
    const bool has_gl = glXQueryExtension(display, &error_base, &event_base);
    XCloseDisplay(display);
    return has_gl;
}

void NativeWindow::watch_display(void (*lost)()) {
    display_lost = lost;
    XSetIOErrorHandler(on_io_error);
}

void NativeWindow::attach(int min_width, int min_height, Calls calls) {
    // X has no session end of its own (a logout is SIGTERM or SIGHUP, which main watches), and
    // moving or resizing the window does not hold the thread.
    Parts& parts = *parts_;
    parts.clock_set = std::move(calls.clock_set);
    parts.display = glXGetCurrentDisplay();
    parts.window = glXGetCurrentDrawable();
    x11::set_window_class(parts.display, parts.window);
    x11::set_size_hints(parts.display, parts.window, render::kPictureWidth, render::kPictureHeight,
                        min_width, min_height);
    x11::place_if_unmanaged(parts.display, parts.window);
    // Every key comes from the window's own X events on a connection of their own; GLUT keeps
    // the window, its frames and the close request.
    parts.keys.open(DisplayString(parts.display), parts.window);
}

void NativeWindow::detach() {
    sync();  // gone from the screen when the front end is
    parts_->keys.close();
}

bool NativeWindow::goes_with_its_thread() {
    return false;  // the connection is GLUT's, open for the process
}

void NativeWindow::sync() {
    XSync(parts_->display, False);
}

void NativeWindow::set_icon(const screen::IconImage& emblem) {
    x11::set_net_wm_icon(
        parts_->display, parts_->window,
        net_wm_icon_data({scale_icon(emblem, kLargeIconSize), scale_icon(emblem, kSmallIconSize)}));
}

void NativeWindow::toggle_full_screen() {
    parts_->full_screen.toggle(parts_->display, parts_->window);
}

void NativeWindow::drain_keys(const KeySink& deliver) {
    parts_->keys.drain(deliver);
}

void NativeWindow::take_in_keys() {
    parts_->keys.sync();
}

NativeWindow::Woken NativeWindow::sleep_until_needed(const WakeSignal& requests) {
    Parts& parts = *parts_;
    XFlush(parts.display);
    // Events Xlib has already read would not wake poll.
    if (XEventsQueued(parts.display, QueuedAlready) > 0 || parts.keys.has_events()) {
        return {true, true, true};
    }
    pollfd fds[4] = {{ConnectionNumber(parts.display), POLLIN, 0},
                     {static_cast<int>(requests.native()), POLLIN, 0},
                     {parts.clock_watch.descriptor(), POLLIN, 0},
                     {parts.keys.fd(), POLLIN, 0}};
    if (::poll(fds, parts.keys.fd() >= 0 ? 4 : 3, -1) < 0) return {true, true, true};
    if (fds[2].revents != 0 && parts.clock_watch.take() && parts.clock_set) parts.clock_set();
    return {fds[0].revents != 0, fds[1].revents != 0, fds[3].revents != 0};
}

}  // namespace window
