#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "process.h"
#include "x_client.h"

namespace window_test {

// A real window manager on a test's X server: Debian's openbox with its stock settings
// (decorations, Alt+F4 to close, minimising, full screen through _NET_WM_STATE). Started by the
// test and ended with it.
class WindowManager {
  public:
    // Starts openbox on `display` and waits until it manages the screen; throws if it does not.
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

  private:
    ChildProcess process_;
};

// What a window manager made of a window, read through the test's own connection.

struct WindowClass {
    std::string instance;  // WM_CLASS res_name
    std::string name;      // WM_CLASS res_class
};
std::optional<WindowClass> window_class(XClient& x, XWindow window);

// A UTF-8 text property, e.g. openbox's _OB_APP_CLASS: the class it read when it took the
// window on. Empty if absent.
std::string utf8_property(XClient& x, XWindow window, const std::string& name);

// _NET_FRAME_EXTENTS: left, right, top and bottom widths of the frame; empty if absent.
std::vector<long> frame_extents(XClient& x, XWindow window);

// Outer size of the frame the window manager put the window in; nothing if it has none.
std::optional<std::pair<int, int>> frame_size(XClient& x, XWindow window);

// The ICCCM state the window manager gave the window (WM_STATE).
enum class WmState { Withdrawn, Normal, Iconic };
WmState wm_state(XClient& x, XWindow window);

}  // namespace window_test
