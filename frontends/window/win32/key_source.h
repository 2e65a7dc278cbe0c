#pragma once

#include <windows.h>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "screen/key_event.h"

namespace window::win32 {

// Every key of the window, from its own key messages, which its window procedure hands over
// before FreeGLUT sees them: FreeGLUT's key callbacks cannot tell Ctrl+Enter from Ctrl+M, lose
// the lone modifier keys and Pause, and leave Alt and F10 to open the system menu.
//
// The scan code of a press says which key went down, so its release carries the same game code
// whatever changed meanwhile. The virtual key says what the key is, and the WM_CHAR messages
// that TranslateMessage posted right behind the press say what it typed, so dead accent keys
// and AltGr work as in any other window. Window thread only.
class Win32KeySource {
  public:
    // A key message (WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP): returns false for one
    // the window system keeps (Alt+F4, which closes the window).
    bool take(HWND window, UINT message, WPARAM w_param, LPARAM l_param);
    // The window lost the keyboard: releases of keys held now go elsewhere, so a press of such
    // a key later is a new press, not a repeat.
    void forget_held();
    bool has_events() const { return !waiting_.empty(); }
    // Hands every waiting key on, in order, with whether Alt was held when it went.
    void drain(const std::function<void(const screen::KeyEvent&, bool alt_held)>& deliver);

  private:
    struct HeldKey {
        bool down = false;
        int code = 0;
        std::string typed;
    };

    void press(unsigned slot, const screen::KeyEvent& key, bool alt_held);

    std::array<HeldKey, 512> held_{};  // by scan code, extended keys in the upper half
    std::deque<std::pair<screen::KeyEvent, bool>> waiting_;
};

}  // namespace window::win32
