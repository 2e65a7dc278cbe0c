#pragma once

#include <X11/Xlib.h>

namespace window::x11 {

// The window's WM_CLASS, which FreeGLUT leaves unset: desktops tie a running window to its
// desktop entry through it (StartupWMClass=Deepvaults in deepvaults.desktop).
inline constexpr char kWindowInstanceName[] = "deepvaults";
inline constexpr char kWindowClassName[] = "Deepvaults";

void set_window_class(Display* display, Window window);

}  // namespace window::x11
