#pragma once

#include <cstdint>
#include <string>

#include "screen/key_queues.h"
#include "screen/picture.h"

namespace screen {

// Where a backend takes page 0 from when it makes frames by itself (automatic presentation).
class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // Copies page 0 into `out` when it changed since `version` and updates `version`; returns
    // whether it copied. Safe to call from the backend's own thread.
    virtual bool copy_page0_if_changed(Picture& out, std::uint64_t& version) = 0;
};

// What shows the frames and feeds the keyboard: the real window, or a headless stand-in.
// Every call comes from the game thread.
class DisplayBackend {
  public:
    virtual ~DisplayBackend() = default;

    // May be called before `open`; the caption is kept for the window.
    virtual void set_title(const std::string& title) = 0;
    // Creates the 640x480 picture area. From now on key events go into `keyboard`, and in
    // automatic presentation the backend takes a frame from `source` about every 32 ms.
    virtual void open(FrameSource& source, KeyboardInput& keyboard) = 0;
    virtual void set_icon() = 0;

    // Manual presentation: `frame` is shown at once and stays until the next call. With
    // `wait_until_shown` the call returns only once the frame has been made.
    virtual void present(const Picture& frame, bool wait_until_shown) = 0;
    // Back to automatic presentation.
    virtual void present_automatically() = 0;

    // Returns at once unless the player paused the game (the Pause key); then returns when
    // the pause ends. The game thread passes it on each of its waits.
    virtual void hold_while_paused() {}

    // True once the player has asked the window to close.
    virtual bool close_requested() const = 0;

    // Stops taking frames and delivering keys; called before the screen service goes away.
    // Safe to call more than once.
    virtual void close() {}
};

}  // namespace screen
