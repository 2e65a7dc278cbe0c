#pragma once

#include <X11/Xlib.h>

#include <array>
#include <functional>
#include <string>

#include "screen/key_event.h"

namespace window::x11 {

// Every key of the window, from its own X key events on a connection of its own: FreeGLUT's
// key callbacks cannot tell Ctrl+Enter from Ctrl+M, drop the keys of other keyboards and lose
// the pairing of a press and its release when a modifier changes in between.
//
// The X key code of a press says which key went down, so its release carries the same game
// code whatever changed meanwhile. The key symbol says what the key is, and Xlib's built-in
// input method says what it typed, so dead accent keys and AltGr work as on any other window.
// Window thread only.
class XKeySource {
  public:
    XKeySource() = default;
    XKeySource(const XKeySource&) = delete;
    XKeySource& operator=(const XKeySource&) = delete;
    ~XKeySource();

    // Returns false when the connection cannot be made; the window then takes no keys.
    bool open(const char* display_name, Window window);
    void close();
    int fd() const;
    bool has_events() const;
    // A round trip to the server: every key event it sent before waits here then.
    void sync();
    // Hands every waiting key on, in order, with whether Alt was held when it went.
    void drain(const std::function<void(const screen::KeyEvent&, bool alt_held)>& deliver);

  private:
    struct HeldKey {
        bool down = false;
        int code = 0;
        std::string typed;
    };

    void open_input_method();
    screen::KeyEvent look_up_press(XKeyEvent& event);
    bool next_is_composed_text();
    void press(unsigned keycode, const screen::KeyEvent& key, bool alt_held,
               const std::function<void(const screen::KeyEvent&, bool)>& deliver);

    Display* display_ = nullptr;
    Window window_ = 0;
    bool input_method_tried_ = false;
    XIM input_method_ = nullptr;
    XIC input_context_ = nullptr;
    std::array<HeldKey, 256> held_{};  // by X key code
    unsigned composing_keycode_ = 0;   // the press whose composed text comes next
};

}  // namespace window::x11
