#pragma once

#include <windows.h>

#include "screen/icon_image.h"

// Window work FreeGLUT leaves out on Windows, done with plain Win32 on the window thread.
namespace window::win32 {

// An icon of the picture, its alpha kept; the caller destroys it (DestroyIcon).
HICON make_icon(const screen::IconImage& image);

// The whole factor the picture grows by at the window's display scaling (1 at 96 dpi, 2 at 192
// and at 200%, 1 still at 150%).
int whole_scale_of(HWND window);

// The window's outer size for a client area of this size, at the window's dpi.
SIZE outer_size(HWND window, int client_width, int client_height);

}  // namespace window::win32
