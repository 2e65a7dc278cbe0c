#pragma once

#include <functional>
#include <memory>

#include "frontends/window/wake_signal.h"
#include "screen/icon_image.h"
#include "screen/key_event.h"

namespace window {

// What the window thread needs of the window system beyond FreeGLUT: the window's class, size
// limits, icon and full screen, its keys, and a sleep until the window, the game or a key needs
// the thread. One file per window system, picked by CMake: x11/native_window.cpp,
// win32/native_window.cpp. Window thread only, but for `display_available`.
class NativeWindow {
  public:
    using KeySink = std::function<void(const screen::KeyEvent&, bool alt_held)>;
    // What the window system may call for while it holds the thread.
    struct Calls {
        // The session ends (a Windows log-off or shutdown): this never returns, since the
        // process may end as soon as the window answers; the game thread keeps the game and ends
        // the process meanwhile.
        std::function<void()> session_end;
        // The player moves or resizes the window (Windows keeps the thread in a loop of its own
        // meanwhile): the game's requests are taken, its frames drawn, every few milliseconds.
        std::function<void()> take_requests;
        // The system's wall clock was set, or the machine resumed from a suspend: the game's
        // idle ends, so that the countdown is read again.
        std::function<void()> clock_set;
        // The player closes the window (the close box, Alt+F4) where the window system takes
        // the request before FreeGLUT, which would destroy the window at once: it stays until
        // the thread ends.
        std::function<void()> player_closed;
    };

    NativeWindow();
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // Whether a display with OpenGL is reachable, so that opening the window can work.
    static bool display_available();
    // Once a process, right after glutInit: `lost` runs on the thread whose call found the
    // display gone, and never returns.
    static void watch_display(void (*lost)());

    // Takes GLUT's current window, just made: its class, its smallest size, its keys.
    void attach(int min_width, int min_height, Calls calls);
    // Before GLUT destroys the window.
    void detach();
    // Whether the window is left to go with the thread that made it, instead of being destroyed
    // through GLUT.
    static bool goes_with_its_thread();
    // Waits until the window system has done everything asked of it so far, and has sent every
    // event that came before.
    void sync();
    // The emblem, scaled to the sizes the window system shows.
    void set_icon(const screen::IconImage& emblem);
    void toggle_full_screen();
    // Hands every key that reached the window on, in order, with whether Alt was held.
    void drain_keys(const KeySink& deliver);
    // Takes in every key the window system holds for the window so far, for `drain_keys`: on
    // X those its server sent before now, on Windows those in the thread's message queue (Wine
    // turns X events into messages only when the thread looks).
    void take_in_keys();

    // What ended a sleep: work for GLUT, requests from the game thread, key events.
    struct Woken {
        bool window_events;
        bool requests;
        bool keys;
    };
    // Sends what waits to the window system first. Only the window's events, its keys,
    // `requests` and a change of the wall clock (handed on to `Calls::clock_set`) wake the
    // thread; no timer does.
    Woken sleep_until_needed(const WakeSignal& requests);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace window
