#pragma once

#include <string>

#include "process.h"

namespace window_test {

// A private X server for the window tests, on a display number it picks itself, so tests
// need no display of their own and never collide with another server.
class XvfbServer {
  public:
    // Starts it with a screen of that size; throws if it does not come up.
    explicit XvfbServer(int screen_width = 1024, int screen_height = 768);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }  // e.g. ":3"
    // Shuts the server down, as when the player's X session ends under the game.
    void stop();

    // One server shared by every test of this process, started on first use.
    static XvfbServer& shared();

  private:
    ChildProcess process_;
    std::string display_;
};

}  // namespace window_test
