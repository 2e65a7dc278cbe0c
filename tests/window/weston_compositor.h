#pragma once

#include <string>

#include "process.h"

namespace window_test {

// A Wayland desktop for the tests: Debian's weston on its headless back end (no screen, no
// GPU), with XWayland for X programs such as the game. It runs in a private runtime directory
// of its own; the X display is XWayland's, which weston starts when the first X client
// connects. Started by the test and ended with it.
class WestonCompositor {
  public:
    // Starts weston and waits until its X display listens; throws with weston's log if not.
    WestonCompositor();
    ~WestonCompositor();
    WestonCompositor(const WestonCompositor&) = delete;
    WestonCompositor& operator=(const WestonCompositor&) = delete;

    const std::string& display() const { return display_; }  // XWayland's, e.g. ":1"
    std::string log() const;

  private:
    std::string runtime_dir_;
    std::string log_path_;
    ChildProcess process_;
    std::string display_;
};

}  // namespace window_test
