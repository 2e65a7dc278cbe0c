/*
 * Talks to X directly to set window properties and geometry, on a connection and window the caller
 * supplies. Placement and full screen both ask window_manager_running afresh on each call, and
 * move the window themselves only when it finds no manager. Only FullScreenSwitch keeps state
 * between calls, and only its toggle flushes explicitly.
 */
#include "frontends/window/x11/extras.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace window::x11 {

void set_net_wm_icon(Display* display, Window window, const std::vector<std::uint32_t>& data) {
    // Format-32 properties travel as arrays of long, whatever the width of long.
    const std::vector<unsigned long> longs(data.begin(), data.end());
    const Atom net_wm_icon = XInternAtom(display, "_NET_WM_ICON", False);
    // The length counts 32-bit items, not bytes: one 16 by 16 picture is 2 + 256 = 258 items.
    XChangeProperty(display, window, net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(longs.data()),
                    static_cast<int>(longs.size()));
}

void set_size_hints(Display* display, Window window, int width, int height, int min_width,
                    int min_height) {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) return;
    // The flags tell the manager which fields count. No maximum is flagged, so the window may grow
    // freely.
    hints->flags = PSize | PMinSize;
    hints->width = width;
    hints->height = height;
    hints->min_width = min_width;
    hints->min_height = min_height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

namespace {

bool window_manager_running(Display* display) {
    // True means the atom is looked up but not created: None says no client has ever named it on
    // this server.
    const Atom wm_check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (wm_check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Asks for one item of type WINDOW. A missing property or one of another type still returns
    // Success, but with a count of 0, hence both tests below.
    const int result = XGetWindowProperty(display, DefaultRootWindow(display), wm_check, 0, 1,
                                          False, XA_WINDOW, &type, &format, &count, &after, &data);
    if (data != nullptr) XFree(data);
    return result == Success && count > 0;
}

}  // namespace

void place_if_unmanaged(Display* display, Window window) {
    if (!window_manager_running(display)) XMoveWindow(display, window, 0, 0);
}

void FullScreenSwitch::toggle(Display* display, Window window) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // The manager keeps the state here, so `on_` stays untouched and the message asks for a
    // toggle, not for on or off.
    if (window_manager_running(display)) {
        constexpr long kToggle = 2;
        constexpr long kFromApplication = 1;
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = state;
        message.xclient.format = 32;
        message.xclient.data.l[0] = kToggle;
        message.xclient.data.l[1] = static_cast<long>(full_screen);
        message.xclient.data.l[2] = 0;
        message.xclient.data.l[3] = kFromApplication;
        // Window managers listen on the root window with these masks, so the message goes there
        // and names its window inside.
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &message);
        XFlush(display);
        return;
    }
    if (!on_) {
        XWindowAttributes attributes;
        // Leaving before `on_` flips makes the next call try to enter full screen again, with no
        // unread geometry saved.
        if (XGetWindowAttributes(display, window, &attributes) == 0) return;
        saved_x_ = attributes.x;
        saved_y_ = attributes.y;
        saved_width_ = attributes.width;
        saved_height_ = attributes.height;
        const int screen = DefaultScreen(display);
        XMoveResizeWindow(display, window, 0, 0,
                          static_cast<unsigned>(DisplayWidth(display, screen)),
                          static_cast<unsigned>(DisplayHeight(display, screen)));
        XRaiseWindow(display, window);
        const unsigned long value = full_screen;
        // Format 32 is passed as a long, so the atom is first copied into an unsigned long.
        XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    } else {
        XMoveResizeWindow(display, window, saved_x_, saved_y_, static_cast<unsigned>(saved_width_),
                          static_cast<unsigned>(saved_height_));
        XDeleteProperty(display, window, state);
    }
    on_ = !on_;
    XFlush(display);
}

void use_detectable_auto_repeat(Display* display) {
    Bool supported = False;
    // The setting holds for this connection only, so it has to be made on the one that reads the
    // keys.
    XkbSetDetectableAutoRepeat(display, True, &supported);
}

}  // namespace window::x11
