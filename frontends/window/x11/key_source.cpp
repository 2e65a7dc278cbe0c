#include "frontends/window/x11/key_source.h"

#include <X11/Xutil.h>

#include <clocale>
#include <string_view>

#include "frontends/window/x11/extras.h"
#include "frontends/window/x11/key_table.h"

namespace window::x11 {

XKeySource::~XKeySource() {
    close();
}

void XKeySource::close() {
    if (input_context_ != nullptr) XDestroyIC(input_context_);
    if (input_method_ != nullptr) XCloseIM(input_method_);
    if (display_ != nullptr) XCloseDisplay(display_);
    input_context_ = nullptr;
    input_method_ = nullptr;
    display_ = nullptr;
}

bool XKeySource::open(const char* display_name, Window window) {
    display_ = XOpenDisplay(display_name);
    if (display_ == nullptr) return false;
    window_ = window;
    use_detectable_auto_repeat(display_);
    XSelectInput(display_, window, KeyPressMask | KeyReleaseMask | FocusChangeMask);
    XFlush(display_);
    return true;
}

void XKeySource::open_input_method() {
    // Xlib's own input method, with the player's compose rules: it composes dead accents and
    // Compose sequences as the events come, in order. An input method server would answer
    // later, out of order with the key events, for text the game cannot show anyway.
    // The input method takes the character set of the locale it opens in; the game itself
    // keeps the "C" locale, so it is set only for this moment. Loading the compose rules takes
    // a few tens of milliseconds, so it waits for the first event on this connection instead
    // of holding up the first picture: until the first key the game thread only draws its
    // prologue and waits, using no locale, and every key waits in X's queue meanwhile.
    const std::string game_locale = std::setlocale(LC_CTYPE, nullptr);
    const char* player_locale = std::setlocale(LC_CTYPE, "");
    const std::string_view name = player_locale == nullptr ? "C" : player_locale;
    if (name == "C" || name == "POSIX" || !XSupportsLocale()) {
        std::setlocale(LC_CTYPE, "C.UTF-8");  // the full set of compose rules, in UTF-8
    }
    if (XSupportsLocale() && XSetLocaleModifiers("@im=none") != nullptr) {
        input_method_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    }
    if (input_method_ != nullptr) {
        input_context_ =
            XCreateIC(input_method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                      XNClientWindow, window_, XNFocusWindow, window_, nullptr);
        if (input_context_ != nullptr) XSetICFocus(input_context_);
    }
    std::setlocale(LC_CTYPE, game_locale.c_str());
}

int XKeySource::fd() const {
    return display_ == nullptr ? -1 : ConnectionNumber(display_);
}

bool XKeySource::has_events() const {
    return display_ != nullptr && XEventsQueued(display_, QueuedAlready) > 0;
}

screen::KeyEvent XKeySource::look_up_press(XKeyEvent& event) {
    KeySym keysym = NoSymbol;
    char text[64];
    int length = 0;
    if (input_context_ != nullptr) {
        Status status = 0;
        length = Xutf8LookupString(input_context_, &event, text, sizeof text, &keysym, &status);
        if (status == XBufferOverflow || status == XLookupNone) length = 0;
        if (status == XLookupChars || status == XLookupNone) keysym = NoSymbol;
    } else {
        // Without an input method the key symbol alone says what was typed.
        XLookupString(&event, text, sizeof text, &keysym, nullptr);
    }
    if (keysym == NoSymbol && length == 0)
        XLookupString(&event, text, sizeof text, &keysym, nullptr);
    return press_of_x_key(keysym, std::string_view(text, static_cast<std::size_t>(length)));
}

bool XKeySource::next_is_composed_text() {
    // The input method puts the text a sequence composed back at the head of the queue, as a
    // press with key code 0.
    if (XEventsQueued(display_, QueuedAlready) == 0) return false;
    XEvent next;
    XPeekEvent(display_, &next);
    return next.type == KeyPress && next.xkey.keycode == 0;
}

void XKeySource::press(unsigned keycode, const screen::KeyEvent& key, bool alt_held,
                       const std::function<void(const screen::KeyEvent&, bool)>& deliver) {
    HeldKey& held = held_[keycode % held_.size()];
    if (held.down && held.code != 0) {
        // A held key repeating: the same key again, whatever changed since it went down.
        deliver({held.code, true, held.typed}, alt_held);
        return;
    }
    held = {true, key.code, key.typed};
    deliver(key, alt_held);
}

void XKeySource::sync() {
    if (display_ != nullptr) XSync(display_, False);
}

void XKeySource::drain(const std::function<void(const screen::KeyEvent&, bool alt_held)>& deliver) {
    if (display_ == nullptr) return;
    if (!input_method_tried_ && XPending(display_) > 0) {
        input_method_tried_ = true;
        open_input_method();
    }
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);  // a new keyboard layout
            continue;
        }
        if (event.type == FocusOut) {
            // The releases of keys held now may go to another window or a grab: a press of
            // such a key later is a new press, not a repeat.
            held_.fill({});
            continue;
        }
        if (event.type != KeyPress && event.type != KeyRelease) continue;
        XKeyEvent& key = event.xkey;
        const bool alt_held = (key.state & Mod1Mask) != 0;

        if (event.type == KeyRelease) {
            HeldKey& held = held_[key.keycode % held_.size()];
            int code = held.code;
            if (!held.down || code == 0) {
                // A key that went down before the window had it.
                KeySym keysym = NoSymbol;
                char text[8];
                XLookupString(&key, text, sizeof text, &keysym, nullptr);
                code = press_of_x_key(keysym, {}).code;
            }
            held = {};
            deliver({code, false, {}}, alt_held);
            continue;
        }

        if (key.keycode == 0) {
            // The text of a dead accent or Compose sequence, for the press that completed it.
            const screen::KeyEvent composed = look_up_press(key);
            if (composing_keycode_ != 0) press(composing_keycode_, composed, alt_held, deliver);
            composing_keycode_ = 0;
            continue;
        }
        const unsigned keycode = key.keycode;  // the input method may clear it
        if (input_context_ != nullptr && XFilterEvent(&event, None)) {
            if (next_is_composed_text()) {
                composing_keycode_ = keycode;
                continue;
            }
            // A dead accent, or a key inside a sequence: a press that types nothing yet.
            event.xkey.keycode = keycode;
            screen::KeyEvent silent = look_up_press(event.xkey);
            silent.typed.clear();
            press(keycode, silent, alt_held, deliver);
            continue;
        }
        press(key.keycode, look_up_press(key), alt_held, deliver);
    }
}

}  // namespace window::x11
