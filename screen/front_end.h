#pragma once

#include <cstdint>
#include <string>

#include "screen/cell_page.h"
#include "screen/icon_image.h"
#include "screen/key_queues.h"

namespace screen {

// Where a front end takes page 0 from when it makes frames by itself (automatic presentation).
class PageSource {
  public:
    virtual ~PageSource() = default;
    // Copies page 0 into `out` when it changed since `version` and updates `version`; returns
    // whether it copied. Safe to call from a front end's own thread.
    virtual bool copy_page0_if_changed(CellPage& out, std::uint64_t& version) = 0;
    // Where a front end that shows a text cursor puts it (screen readers and braille displays
    // follow it): after the typed text while a command is typed, else the game's cursor.
    // A source without a cursor of its own leaves it at the top left.
    virtual CellPosition cursor_position() { return {}; }
};

// What shows the game and feeds it keys: the desktop window, a web canvas, a terminal, or the
// headless stand-in of the tests. The game thread makes every call.
//
// A front end translates its own key events into the game's key codes and hands each one, once,
// to the keyboard given to `open`. It shows frames of cells: a manual frame when the game
// presents one, and in automatic presentation a frame of page 0 about every 32 ms. Every wait of
// the game passes through `idle`, the one point where the game lets time go by.
class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    // Shows the 80x30 screen with this caption. From now on key events go into `keyboard`, and
    // in automatic presentation frames are taken from `pages`.
    virtual void open(const std::string& title, KeyboardInput& keyboard, PageSource& pages) = 0;
    // The caption, before or after `open`.
    virtual void set_title(const std::string& title) = 0;
    // The game's icon (the picture belongs to the game; a front end scales it as it needs).
    virtual void set_icon(const IconImage& icon) = 0;

    // Manual presentation: `frame` is shown and stays until the next call. With
    // `wait_until_shown` the call returns only once the frame is on screen.
    virtual void present(const CellPage& frame, bool wait_until_shown) = 0;
    // Back to automatic presentation: page 0 shows within about 32 ms.
    virtual void present_automatically() = 0;
    // In automatic presentation: page 0 changed and the game is about to wait, so the screen is
    // drawn complete. A front end may make its automatic frame now rather than at its next tick.
    virtual void frame_wanted() {}

    // Lets about `milliseconds` pass: a thread that sleeps, a yield to the browser, a poll of
    // the terminal. It may return sooner (a key arrived); the game measures time itself. While
    // the player holds the game with the Pause key, it returns only when the pause ends.
    virtual void idle(int milliseconds) = 0;

    // True once the player has closed the game (the window, the tab, the terminal).
    virtual bool close_requested() const = 0;

    // Stops taking frames and delivering keys; called before the screen service goes away.
    // Safe to call more than once.
    virtual void close() {}
};

}  // namespace screen
