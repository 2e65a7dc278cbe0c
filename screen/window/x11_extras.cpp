/*
 * Talks to Xlib directly for what the window needs beyond GLUT: icon, size limits, placement,
 * auto-repeat and the lock keys. LockKeyListener opens its own X connection to the window, so its
 * event selection leaves other connections' selections alone. After listen succeeds, fd and
 * has_events tell when there is input, and drain passes the lock keys on to the KeyboardInput;
 * without an open display these three do nothing.
 */
#include "screen/window/x11_extras.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace screen::x11 {

void set_net_wm_icon(Display* display, Window window, const std::vector<std::uint32_t>& data) {
    // Format-32 properties travel as arrays of long, whatever the width of long.
    const std::vector<unsigned long> longs(data.begin(), data.end());
    const Atom net_wm_icon = XInternAtom(display, "_NET_WM_ICON", False);
    // The length counts 32-bit items, not bytes: one 16x16 picture with its width and height makes
    // 258.
    XChangeProperty(display, window, net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(longs.data()),
                    static_cast<int>(longs.size()));
}

void fix_window_size(Display* display, Window window, int width, int height) {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) return;
    // Equal minimum and maximum sizes ask the window manager not to let the user resize the
    // window.
    hints->flags = PSize | PMinSize | PMaxSize;
    hints->width = hints->min_width = hints->max_width = width;
    hints->height = hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

void place_if_unmanaged(Display* display, Window window) {
    // True means the atom is looked up but not created, so None proves that no client has ever
    // used the name.
    const Atom wm_check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (wm_check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const int result =
            XGetWindowProperty(display, DefaultRootWindow(display), wm_check, 0, 1, False,
                               XA_WINDOW, &type, &format, &count, &after, &data);
        if (data != nullptr) XFree(data);
        // The atom outlives the window manager that made it, so the property itself must be there.
        // A missing property also returns Success, hence the check on count.
        if (result == Success && count > 0) return;  // a window manager places it
    }
    XMoveWindow(display, window, 0, 0);
}

void use_detectable_auto_repeat(Display* display) {
    Bool supported = False;
    // A held key then sends repeated presses and a single release at the end. The setting belongs
    // to one connection, so listen makes it again for its own.
    XkbSetDetectableAutoRepeat(display, True, &supported);
}

std::optional<LockKey> lock_key_of(unsigned long keysym) {
    switch (keysym) {
        case XK_Caps_Lock:
            return LockKey::CapsLock;
        case XK_Scroll_Lock:
            return LockKey::ScrollLock;
        case XK_Pause:
            return LockKey::Pause;
        case XK_Print:
            return LockKey::PrintScreen;
        case XK_Menu:
            return LockKey::Menu;
        default:
            return std::nullopt;
    }
}

LockKeyListener::~LockKeyListener() {
    close();
}

void LockKeyListener::close() {
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
}

bool LockKeyListener::listen(const char* display_name, Window window) {
    display_ = XOpenDisplay(display_name);
    if (display_ == nullptr) return false;
    use_detectable_auto_repeat(display_);
    XSelectInput(display_, window, KeyPressMask | KeyReleaseMask);
    // XSelectInput is only buffered; without the flush, a caller waiting on fd could wait for
    // events the server was never asked to send.
    XFlush(display_);
    return true;
}

int LockKeyListener::fd() const {
    return display_ == nullptr ? -1 : ConnectionNumber(display_);
}

bool LockKeyListener::has_events() const {
    // Counts events Xlib has already read from the socket, which no longer make fd readable.
    return display_ != nullptr && XEventsQueued(display_, QueuedAlready) > 0;
}

void LockKeyListener::drain(KeyboardInput& keyboard) {
    if (display_ == nullptr) return;
    // XPending also reads what has arrived, so XNextEvent never blocks here.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != KeyPress && event.type != KeyRelease) continue;
        // Index 0 is the unshifted keysym, so held modifiers do not change which key is
        // recognised.
        const std::optional<LockKey> key = lock_key_of(XLookupKeysym(&event.xkey, 0));
        if (!key) continue;
        WindowKeyEvent key_event;
        key_event.kind = WindowKeyEvent::Kind::Lock;
        key_event.value = static_cast<int>(*key);
        key_event.shift = (event.xkey.state & ShiftMask) != 0;
        key_event.ctrl = (event.xkey.state & ControlMask) != 0;
        key_event.alt = (event.xkey.state & Mod1Mask) != 0;
        key_event.pressed = event.type == KeyPress;
        keyboard.deliver(key_event);
    }
}

}  // namespace screen::x11
