#pragma once

#include <string>

#include "screen/frame.h"
#include "screen/icon_image.h"
#include "screen/key_queues.h"

namespace screen {

// An idle without a time limit: a key, a close, a signal or the end of a pause ends it.
inline constexpr int kIdleUntilWoken = -1;

// Why a front end ended the game from outside its own screens. `none` while it has not.
enum class CloseReason {
    none,
    closed_by_player,  // the window's close box, Alt+F4
    interrupted,       // Ctrl+C or Ctrl+backslash (SIGINT, SIGQUIT)
    hung_up,           // SIGHUP: the terminal or the session went away
    terminal_lost,     // the terminal's input hung up or failed
    terminated,        // SIGTERM: a `kill`, a logout, a shutdown
    display_lost,      // the X display went away under the window
    taken_over,        // SIGUSR1: a newer start of the game asked for its state folder
};

// What shows the game and feeds it keys: the desktop window, a web canvas, a terminal, or the
// headless stand-in of the tests. The game thread makes every call, and frames flow one way:
// the game pushes each frame it wants shown, and a front end never reads the game's pages.
//
// Beside its cells the game says a few things in words, one call for each, for a front end
// that needs more than a picture (a screen reader, a line-oriented terminal, a page's field).
// Each call stands on its own: a front end never depends on the order of two calls, and one
// without a use for a call leaves it, as a terminal ignores a title it cannot show.
//
// A front end translates its own key events into the game's key codes (through the shared key
// rules) and hands each one, once, to the keyboard given to `open`. Every wait of the game
// passes through `idle`, the one point where the game lets time go by.
class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    // Shows the 80x30 screen with this caption. From now on key events go into `keyboard`.
    virtual void open(const std::string& title, KeyboardInput& keyboard) = 0;
    // The caption, before or after `open`.
    virtual void set_title(const std::string& title) = 0;
    // The game's icon (the picture belongs to the game; a front end scales it as it needs).
    virtual void set_icon(const IconImage& icon) = 0;

    // Shows `frame` until the next one. A frame says which rows differ from the frame before
    // it, and differs from it in those rows or in its cursor, except a frame the game waits for
    // (FrameWait::until_on_screen), which may repeat the one before with no row changed: the
    // call then returns only once the screen shows that picture.
    virtual void show(const Frame& frame, FrameWait wait) = 0;

    // A new screen is complete: its words in reading order, one line per paragraph (a row of
    // a table is a line of its own), without the rows that are only decoration.
    virtual void screen_text(const std::string& /*words*/) {}
    // The game starts (true) or stops (false) waiting for a typed command.
    virtual void reading_command(bool /*reading*/) {}
    // The command being typed changed: the line as the screen shows it.
    virtual void typed_line(const std::string& /*line*/) {}
    // The countdown shows this many whole seconds left; said whenever that changes.
    virtual void time_left(int /*seconds*/) {}
    // The time left reached one of the thresholds at which it is said without being asked for
    // (the lowest, when it passed several unseen); said once, after the `time_left` that did.
    virtual void time_threshold(int /*minutes_left*/) {}
    // The game waits for any key before it goes on. `screen_asks`: the screen's own words ask
    // for the key already (its last line), so a front end need not say so again.
    virtual void waiting_for_key(bool /*screen_asks*/) {}

    // Lets about `milliseconds` pass: a thread that sleeps, a yield to the browser, a poll of
    // the terminal, each one wait for the whole time. It may return sooner (a key arrived, the
    // wall clock was set or the machine resumed from a suspend); the game measures time itself.
    // While the player holds the game with the Pause key, it returns only when the pause ends.
    // kIdleUntilWoken (asked only where `idle_ends_at_key`): no time limit at all.
    virtual void idle(int milliseconds) = 0;

    // Hands over at once every key that has reached the front end so far, however long its
    // system would have held it before handing it over: the game is about to throw away the
    // keys typed ahead of its screen.
    virtual void take_in_keys() {}

    // Why the game is to end now (the window closed, a signal, the terminal gone), or
    // CloseReason::none. The first reason stays: a later one changes nothing.
    virtual CloseReason close_requested() const = 0;
    // Any thread: the game is to end for `reason` (a signal, a console's event), at its next
    // wait; an idle under way ends at once.
    virtual void request_close(CloseReason reason) = 0;

    // True when `idle` ends as soon as a key arrives (and when the game is closed or a pause
    // ends), so that the key waits idle without a limit and the command reader sleeps through
    // the passes that change nothing.
    virtual bool idle_ends_at_key() const { return false; }

    // Stops showing frames and delivering keys; called before the screen service goes away.
    // Safe to call more than once.
    virtual void close() {}
};

}  // namespace screen
