/*
 * Looks at another program's windows from outside, over an X connection of its own, and sends them
 * events. A window can vanish at any moment, so the error handler swallows failed requests and
 * they show in the results instead: an empty name, a size of zero, false or an exception. The two
 * event waits read the same queue and throw away what they do not want. To catch a window as it
 * appears, watch_top_level_windows() has to come before the program starts, and
 * wait_for_mapped_window() after it.
 */
#include "x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <memory>
#include <stdexcept>
#include <thread>

#include "frontends/render/picture_text.h"

namespace window_test {

namespace {

// The game writes white on black: a pixel is lit when it is bright.
bool is_lit(std::uint32_t rgb) {
    // The mean of the three channels must be above 127: grey 128 sums to 384, over 381, and is
    // lit; grey 127 is not.
    const int sum = static_cast<int>((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF));
    return sum > 3 * 127;
}

// The position of the mask's lowest set bit: 0xFF0000 gives 16. A mask of 0 gives 0; without that
// test the loop would never end.
int shift_of(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A window that vanishes under a request (the game ended) is an answer, not a reason to end
// the test program as Xlib's default handler would.
int note_error(Display*, XErrorEvent*) {
    return 0;
}

struct XFreeDeleter {
    void operator()(void* data) const {
        if (data != nullptr) XFree(data);
    }
};

}  // namespace

// Points past the right or bottom edge count as dark and never reach at(), so a shot smaller than
// the picture can still be read.
std::vector<std::string> Screenshot::text() const {
    return render::read_picture_text(
        [this](int x, int y) { return x < width && y < height && is_lit(at(x, y)); });
}

XClient::XClient(const std::string& display_name) {
    // The handler holds for the whole process, not just for this connection.
    XSetErrorHandler(note_error);
    display_ = XOpenDisplay(display_name.c_str());
    if (display_ == nullptr) throw std::runtime_error("cannot open X display " + display_name);
}

XClient::~XClient() {
    if (!abandoned_) XCloseDisplay(display_);
}

// Looks at least once, even with a timeout of zero. Only direct children of the root are compared,
// so a window that a window manager has put into a frame is not found here.
std::optional<XWindow> XClient::find_window(const std::string& name,
                                            std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            std::unique_ptr<Window, XFreeDeleter> owned(children);
            for (unsigned int i = 0; i < count; ++i) {
                if (window_name(children[i]) == name) return children[i];
            }
        }
        if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string XClient::window_name(XWindow window) {
    const Atom net_wm_name = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 4096 bytes of the name are read.
    if (XGetWindowProperty(display_, window, net_wm_name, 0, 1024, False, utf8, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && type == utf8) {
        std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
        return std::string(reinterpret_cast<char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    char* name = nullptr;
    if (XFetchName(display_, window, &name) == 0 || name == nullptr) return {};
    std::unique_ptr<char, XFreeDeleter> owned(name);
    return name;
}

std::vector<WindowIcon> XClient::icons(XWindow window) {
    const Atom net_wm_icon = XInternAtom(display_, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<WindowIcon> icons;
    if (XGetWindowProperty(display_, window, net_wm_icon, 0, 1 << 20, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) != Success ||
        data == nullptr) {
        return icons;
    }
    std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
    if (format != 32) return icons;
    // Format-32 data comes as longs.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    std::size_t at = 0;
    // The property is a run of icons, each its width, its height and then its pixels: 16x16 takes
    // 258 values. An icon whose pixels run past the end of the data is dropped, and those before
    // it are kept.
    while (at + 2 <= count) {
        WindowIcon icon;
        icon.width = static_cast<int>(values[at]);
        icon.height = static_cast<int>(values[at + 1]);
        at += 2;
        const std::size_t pixels = static_cast<std::size_t>(icon.width) * icon.height;
        if (at + pixels > count) break;
        for (std::size_t i = 0; i < pixels; ++i) {
            icon.argb.push_back(static_cast<std::uint32_t>(values[at + i]));
        }
        at += pixels;
        icons.push_back(std::move(icon));
    }
    return icons;
}

std::pair<int, int> XClient::window_size(XWindow window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    return {attributes.width, attributes.height};
}

// Size and pixels are two requests: if the window shrinks in between, the read reaches outside it,
// fails and throws, so a caller that may meet a resize has to try again.
Screenshot XClient::screenshot(XWindow window) {
    const auto [width, height] = window_size(window);
    return screenshot_area(window, 0, 0, width, height);
}

// IsViewable asks for every ancestor to be mapped as well, so a window whose frame is unmapped is
// not viewable.
bool XClient::viewable(XWindow window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
    return attributes.map_state == IsViewable;
}

bool XClient::wait_until_not_viewable(XWindow window, std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    // Selected before the first look, so that an unmap between the look and the wait is told.
    XSelectInput(display_, window, StructureNotifyMask);
    XSync(display_, False);
    for (;;) {
        if (!viewable(window)) return true;
        // The events serve only to end the sleep; what they say is discarded, including any that
        // wait_for_mapped_window() would look for.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
        // The unmap event may have been among those just discarded, and poll would then sleep with
        // nothing left to wake it, so the state is read again first.
        if (!viewable(window)) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
}

void XClient::remap(XWindow window) {
    XUnmapWindow(display_, window);
    XSync(display_, False);
    XMapWindow(display_, window);
    XSync(display_, False);
}

void XClient::send_delete_window(XWindow window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, which decides
    // for itself whether to close.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

void XClient::watch_top_level_windows() {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

std::optional<XWindow> XClient::wait_for_mapped_window(std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            // Takes the first window mapped, whatever its name; events behind it stay queued for
            // the next call.
            if (event.type == MapNotify) return event.xmap.window;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
}

// Once this returns the server handles no other client's requests until ungrab_server(), so
// whatever is sent meanwhile is queued before the others can go on.
void XClient::grab_server() {
    XGrabServer(display_);
    XSync(display_, False);
}

void XClient::ungrab_server() {
    XUngrabServer(display_);
    // Without this the release could wait in Xlib's buffer, with the other clients still held.
    XSync(display_, False);
}

// Sends the event straight to the window, past the keyboard and the focus. The modifier state
// stays zero, so "A" arrives as the plain A key, without Shift.
void XClient::send_key(XWindow window, const std::string& keysym_name, bool press) {
    const KeySym keysym = XStringToKeysym(keysym_name.c_str());
    XEvent event{};
    event.xkey.type = press ? KeyPress : KeyRelease;
    event.xkey.display = display_;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display_);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display_, keysym);
    const long mask = press ? KeyPressMask : KeyReleaseMask;
    XSendEvent(display_, window, True, mask, &event);
    XFlush(display_);
}

Screenshot XClient::screenshot_area(XWindow window, int x, int y, int width, int height) {
    XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) throw std::runtime_error("cannot read the window's pixels");
    Screenshot shot;
    shot.width = width;
    shot.height = height;
    shot.rgb.reserve(static_cast<std::size_t>(width) * height);
    // The image's own masks say where each channel lies, and the loop repacks them as 0xRRGGBB,
    // row by row. With red in the low byte and blue in the third, a pixel of 0x4080FF becomes
    // 0xFF8040.
    const int red_shift = shift_of(image->red_mask);
    const int green_shift = shift_of(image->green_mask);
    const int blue_shift = shift_of(image->blue_mask);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            shot.rgb.push_back(static_cast<std::uint32_t>(
                ((pixel & image->red_mask) >> red_shift & 0xFF) << 16 |
                ((pixel & image->green_mask) >> green_shift & 0xFF) << 8 |
                ((pixel & image->blue_mask) >> blue_shift & 0xFF)));
        }
    }
    // Frees the pixels along with the image structure, which XFree on the image would not.
    XDestroyImage(image);
    return shot;
}

}  // namespace window_test
