// Times a window's close as X sees it: sends the close request a window manager sends
// (WM_DELETE_WINDOW) to the viewable top-level window whose name begins with TITLE, and waits,
// woken by the server's notices, until the window is no longer viewable (unmapped or
// destroyed). Built by bench/windows_wakeups.sh with the host's compiler.
//
//   close_to_unmap TITLE
// Prints the milliseconds from the request to the window gone; exits 1 if it stayed 10 s.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "top_window.h"

namespace {

using Clock = std::chrono::steady_clock;

bool viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}  // the window went meanwhile

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_to_unmap TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "close_to_unmap: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    const std::optional<Window> window = find_window(display, argv[1]);
    if (!window) {
        std::fprintf(stderr, "close_to_unmap: no window '%s'\n", argv[1]);
        return 1;
    }
    XSelectInput(display, *window, StructureNotifyMask);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = *window;
    request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    const auto sent = Clock::now();
    XSendEvent(display, *window, False, NoEventMask, &request);
    XSync(display, False);
    while (Clock::now() - sent < std::chrono::seconds(10)) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        if (!viewable(display, *window)) {
            std::printf("%.1f\n",
                        std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            return 0;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, 100);
    }
    std::fprintf(stderr, "close_to_unmap: the window stayed 10 s\n");
    return 1;
}
