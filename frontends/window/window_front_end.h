#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "screen/front_end.h"

namespace window {

class WindowMailbox;
class WindowThread;

// The desktop front end: a FreeGLUT window on an X display, or on Windows. This is its game-thread
// half: it hands requests to the window thread through the mailbox and, for a frame it must see
// made, waits for the answer. `idle` waits on the mailbox: a key the window thread hands over ends
// it, and it holds while the player has paused the game.
//
// The picture is scaled to the window, which the player may resize; Alt+Enter switches full
// screen on and off. Closing the window, a signal (`request_close`) or the X display going away
// ends the game at its next wait, a few milliseconds later, paused or not; `close_requested`
// says which, the game settles itself by that reason, and the program ends as its ending says.
class WindowFrontEnd final : public screen::FrontEnd {
  public:
    WindowFrontEnd();
    ~WindowFrontEnd() override;
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // Whether a display with OpenGL is reachable, so that opening the window can work.
    static bool display_available();

    void open(const std::string& title, screen::KeyboardInput& keyboard) override;
    void set_title(const std::string& title) override;
    void set_icon(const screen::IconImage& icon) override;
    void show(const screen::Frame& frame, screen::FrameWait wait) override;
    void idle(int milliseconds) override;
    void take_in_keys() override;
    // closed_by_player (the close box, Alt+F4), display_lost, or the reason `request_close`
    // gave; the first one stays.
    screen::CloseReason close_requested() const override;
    // The game ends at its next wait, a few milliseconds from now, paused or not.
    void request_close(screen::CloseReason reason) override;
    bool idle_ends_at_key() const override { return true; }
    // Closes the window and stops its thread; from then on the front end no longer touches the
    // keyboard given to `open`. The destructor does it too. A window thread parked for a lost
    // display is not waited for: the process ends without it.
    void close() override;

    // New pictures put into the window so far; redraws after an expose do not count. A frame
    // equal to the one on screen is never drawn again, and a minimised window is not drawn
    // into: it gets the latest frame when it shows again.
    std::uint64_t frames_drawn() const;

  private:
    // Behind pointers, so that X's and GL's headers stay out of the game's code.
    std::unique_ptr<WindowMailbox> mailbox_;
    std::unique_ptr<WindowThread> thread_;
};

}  // namespace window
