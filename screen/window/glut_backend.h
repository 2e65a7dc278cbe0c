#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "screen/display_backend.h"

namespace screen {

// The real window: FreeGLUT on an X display. Every GLUT, GL and Xlib call happens on the
// backend's own window thread, started by `open`; the game thread only hands requests over
// and, for a frame it must see made, waits for the window thread to report it drawn.
//
// The picture is scaled to the window, which the player may resize; Alt+Enter switches full
// screen on and off. Pause holds the game thread in `hold_while_paused` until the next key press.
//
// Closing the window ends the process at once with status 0, whatever the game is doing, paused
// or not.
class GlutBackend final : public DisplayBackend {
  public:
    GlutBackend();
    ~GlutBackend() override;
    GlutBackend(const GlutBackend&) = delete;
    GlutBackend& operator=(const GlutBackend&) = delete;

    // Closes the window and stops its thread; from then on the backend no longer touches the
    // frame source and keyboard given to `open`. The destructor does it too.
    void close() override;

    // Whether an X display with OpenGL is reachable, so that opening the window can work.
    static bool display_available();

    void set_title(const std::string& title) override;
    void open(FrameSource& source, KeyboardInput& keyboard) override;
    void set_icon() override;
    void present(const Picture& frame, bool wait_until_shown) override;
    void present_automatically() override;
    void hold_while_paused() override;
    bool close_requested() const override;

    // New pictures put into the window so far; redraws after an expose do not count. A frame
    // equal to the one on screen is never drawn again.
    std::uint64_t frames_drawn() const;

  private:
    class WindowThread;
    std::unique_ptr<WindowThread> window_;
};

}  // namespace screen
