#pragma once

// The bench's look for a program's window under Wine, whose windows are plain top-level X
// windows on a server with no window manager.
#include <X11/Xlib.h>

#include <cstring>
#include <optional>
#include <string>

// A viewable top-level window whose name begins with `title`.
inline std::optional<Window> find_window(Display* display, const std::string& title) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable) {
            continue;
        }
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strncmp(name, title.c_str(), title.size()) == 0) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}
