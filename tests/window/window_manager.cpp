/*
 * Runs openbox as a child process and reads what a window manager has recorded about a window. The
 * constructor uses ownership of one selection as its signal: nobody may hold it before the start,
 * and somebody must hold it before the constructor returns. The reading functions ask the server
 * once and do not wait, so a caller expecting a change has to poll them. They copy results out of
 * Xlib's buffers and free those before returning.
 */
#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "x_client.h"

namespace window_test {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(15);

// An ICCCM window manager owns the WM_S0 selection once it manages screen 0.
bool screen_managed(XClient& x) {
    return XGetSelectionOwner(x.display(), XInternAtom(x.display(), "WM_S0", False)) != None;
}

// Up to `count` 32-bit items of a property of type `type`, as Xlib hands them out.
std::vector<long> long_property(XClient& x, XWindow window, const char* name, Atom type,
                                long count) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // A missing property, or one of another type, yields no items and so an empty vector. The
    // format check guards the cast below, since only 32-bit items arrive as longs.
    if (XGetWindowProperty(x.display(), window, XInternAtom(x.display(), name, False), 0, count,
                           False, type, &actual, &format, &items, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + items);
    }
    if (data != nullptr) XFree(data);
    return values;
}

}  // namespace

WindowManager::WindowManager(const std::string& display) {
    if (!program_exists("openbox")) {
        throw std::runtime_error("openbox not found: the window manager tests need it");
    }
    XClient x(display);
    // This has to come before the start: an owner already present would end the wait below at once
    // and pass for openbox.
    if (screen_managed(x)) throw std::runtime_error("the display has a window manager already");
    // No session manager to register with; a private HOME keeps any user's settings out.
    process_.start({"openbox", "--sm-disable"}, {"DISPLAY=" + display, "HOME=/nonexistent"});
    const auto give_up = std::chrono::steady_clock::now() + kStartTimeout;
    while (!screen_managed(x)) {
        // A child that has exited ends the wait early instead of using up the whole timeout.
        if (!process_.running() || std::chrono::steady_clock::now() >= give_up) {
            process_.kill_now();
            throw std::runtime_error("openbox did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

WindowManager::~WindowManager() {
    // No signal goes to a process that has ended, as its pid may by then belong to another.
    if (!process_.running()) return;
    ::kill(process_.pid(), SIGTERM);
    if (!process_.wait_for(std::chrono::seconds(3))) process_.kill_now();
}

std::optional<WindowClass> window_class(XClient& x, XWindow window) {
    XClassHint hint{};
    // Zero means the window has no WM_CLASS. Otherwise Xlib allocates both strings, which are
    // copied into names before they are freed.
    if (XGetClassHint(x.display(), window, &hint) == 0) return std::nullopt;
    WindowClass names{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return names;
}

std::string utf8_property(XClient& x, XWindow window, const std::string& name) {
    Display* display = x.display();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string value;
    // The length counts 32-bit units, so at most 4096 bytes are read and longer text is cut. For
    // 8-bit text, count is in bytes. A property stored as plain STRING does not match the type
    // asked for and reads as empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, name.c_str(), False), 0, 1024,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        value.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    return value;
}

std::vector<long> frame_extents(XClient& x, XWindow window) {
    std::vector<long> extents = long_property(x, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    // A partial list is dropped, so a caller that finds the result non-empty may use indexes 0 to
    // 3.
    if (extents.size() != 4) extents.clear();
    return extents;
}

std::optional<std::pair<int, int>> frame_size(XClient& x, XWindow window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x.display(), window, &root, &parent, &children, &count) == 0) return {};
    // The list of children is not used, but XQueryTree allocates it and the caller must free it.
    if (children != nullptr) XFree(children);
    // A framing window manager reparents the window into its frame, so a parent other than the
    // root is taken as that frame.
    if (parent == root) return std::nullopt;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x.display(), parent, &attributes) == 0) return std::nullopt;
    // X leaves the border out of width and height, so it is added for both sides: width 650 with
    // border 1 gives 652.
    return std::make_pair(attributes.width + 2 * attributes.border_width,
                          attributes.height + 2 * attributes.border_width);
}

WmState wm_state(XClient& x, XWindow window) {
    const Atom wm_state_atom = XInternAtom(x.display(), "WM_STATE", False);
    // The property's type is the WM_STATE atom itself, and its first item is the state. A window
    // without the property counts as Withdrawn, as does a value other than NormalState or
    // IconicState.
    const std::vector<long> state = long_property(x, window, "WM_STATE", wm_state_atom, 2);
    if (state.empty()) return WmState::Withdrawn;
    if (state[0] == NormalState) return WmState::Normal;
    if (state[0] == IconicState) return WmState::Iconic;
    return WmState::Withdrawn;
}

}  // namespace window_test
