#include "frontends/window/x11/window_class.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>

namespace window::x11 {

namespace {

constexpr auto kWindowManagerTimeout = std::chrono::seconds(1);
constexpr auto kPollPeriod = std::chrono::milliseconds(2);

// The ICCCM state a window manager gave the window; WithdrawnState when it has none.
long wm_state(Display* display, Window window) {
    const Atom wm_state_atom = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (XGetWindowProperty(display, window, wm_state_atom, 0, 2, False, wm_state_atom, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count >= 1) {
        state = *reinterpret_cast<const long*>(data);
    }
    if (data != nullptr) XFree(data);
    return state;
}

// An ICCCM window manager holds the WM_S<screen> selection.
bool window_manager_running(Display* display) {
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

bool viewable(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Asks the server again and again until `done` holds or the window manager had its time.
template <typename Done>
void wait_until(Done done) {
    const auto give_up = std::chrono::steady_clock::now() + kWindowManagerTimeout;
    while (!done() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(kPollPeriod);
    }
}

}  // namespace

void set_window_class(Display* display, Window window) {
    // Xlib takes non-const strings but only reads them.
    std::string instance = kWindowInstanceName;
    std::string window_class = kWindowClassName;
    XClassHint hint{instance.data(), window_class.data()};
    XSetClassHint(display, window, &hint);
    XSync(display, False);

    // FreeGLUT maps the window before it hands it over, and a window manager reads the class
    // only when it takes a window on (the ICCCM lets it change only while the window is
    // withdrawn). One that already manages the window lets go of it and takes it on again.
    if (!window_manager_running(display)) return;
    wait_until([&] { return wm_state(display, window) != WithdrawnState; });
    XWithdrawWindow(display, window, DefaultScreen(display));
    wait_until([&] { return wm_state(display, window) == WithdrawnState; });
    XMapWindow(display, window);
    wait_until([&] { return viewable(display, window); });
}

}  // namespace window::x11
