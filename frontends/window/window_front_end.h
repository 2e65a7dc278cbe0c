#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "screen/front_end.h"

namespace screen {

class WindowMailbox;
class WindowThread;

// The desktop front end: a FreeGLUT window on an X display. This is its game-thread half: it
// hands requests to the window thread through the mailbox and, for a frame it must see made,
// waits for the answer. `idle` waits on the mailbox: a key the window thread hands over ends it,
// and it holds while the player has paused the game.
//
// The picture is scaled to the window, which the player may resize; Alt+Enter switches full
// screen on and off. Closing the window ends the process at once with status 0, whatever the
// game is doing, paused or not. An end asked for from outside (`request_close`: a signal) ends
// the game at its next wait instead, so that the entry point can still keep it.
class WindowFrontEnd final : public FrontEnd {
  public:
    WindowFrontEnd();
    ~WindowFrontEnd() override;
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // Whether an X display with OpenGL is reachable, so that opening the window can work.
    static bool display_available();

    void open(const std::string& title, KeyboardInput& keyboard) override;
    void set_title(const std::string& title) override;
    void set_icon(const IconImage& icon) override;
    void show(const Frame& frame, FrameWait wait) override;
    void idle(int milliseconds) override;
    // The window ends the process itself when it is closed, so the game never sees it closed;
    // only `request_close` makes this true.
    bool close_requested() const override;
    // Any thread: the game is to end at its next wait, a few milliseconds from now, paused or
    // not.
    void request_close();
    // Before `open`: what to do on the window's thread right before the process ends, because
    // the player closed the window, or because the X display went away (a logout). Each must be
    // quick and must not wait for the game thread.
    void when_closed(std::function<void()> action);
    void when_display_lost(std::function<void()> action);
    bool idle_ends_at_key() const override { return true; }
    // Closes the window and stops its thread; from then on the front end no longer touches the
    // keyboard given to `open`. The destructor does it too.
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

}  // namespace screen
