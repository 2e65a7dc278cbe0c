#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Xlib's own header is kept out of the tests: its macros (None, Bool, Status, True...) clash
// with other headers.
struct _XDisplay;

namespace window_test {

using XWindow = unsigned long;  // an X window id

// What a window shows, as 0xRRGGBB per pixel, row by row from the top left.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;

    std::uint32_t at(int x, int y) const {
        return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
    }
    // The character grid read back through the game's font: 30 rows of 80 characters.
    std::vector<std::string> text() const;
};

// One picture of a window's _NET_WM_ICON: ARGB pixels.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// The test's own connection to the X server, to look at windows as a window manager would.
class XClient {
  public:
    explicit XClient(const std::string& display_name);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    _XDisplay* display() const { return display_; }
    // For a server about to go away: the connection is left as it is, since any further use,
    // closing included, would end the test program.
    void abandon() { abandoned_ = true; }

    // A top-level window with exactly this name, waiting up to `timeout` for it to appear.
    std::optional<XWindow> find_window(const std::string& name, std::chrono::milliseconds timeout);
    std::string window_name(XWindow window);  // _NET_WM_NAME, else WM_NAME
    std::vector<WindowIcon> icons(XWindow window);
    std::pair<int, int> window_size(XWindow window);
    Screenshot screenshot(XWindow window);
    // Only a rectangle of the window, for quick looks at a few character cells.
    Screenshot screenshot_area(XWindow window, int x, int y, int width, int height);

    // Unmaps and maps the window again: it loses its pixels and has to draw them anew.
    void remap(XWindow window);
    // Whether the server shows the window (mapped, with every ancestor mapped).
    bool viewable(XWindow window);
    // Waits until the window is no longer shown (unmapped or destroyed), woken by the server's
    // own notice of it; returns whether it went within `timeout`.
    bool wait_until_not_viewable(XWindow window, std::chrono::milliseconds timeout);

    // The close request a window manager sends when the player closes the window.
    void send_delete_window(XWindow window);

    // From now on, report top-level windows as they are mapped.
    void watch_top_level_windows();
    std::optional<XWindow> wait_for_mapped_window(std::chrono::milliseconds timeout);

    // While the server is grabbed, no other client's requests are served.
    void grab_server();
    void ungrab_server();
    // A key event delivered straight to the window, as if typed while it had the focus.
    void send_key(XWindow window, const std::string& keysym_name, bool press);

  private:
    _XDisplay* display_ = nullptr;
    bool abandoned_ = false;
};

}  // namespace window_test
