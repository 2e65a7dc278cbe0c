#pragma once

#include <string>
#include <vector>

#include "screen/char_screen.h"
#include "screen/headless_front_end.h"
#include "screen/manual_clock.h"
#include "screen/page_text.h"

namespace test_support {

// A character screen on the headless front end and a hand-moved clock.
struct HeadlessScreen {
    screen::ManualClock clock;
    screen::HeadlessFrontEnd front_end{clock};
    screen::CharScreen screen{front_end, clock};

    // Page 0 as 30 lines of 80 characters.
    std::vector<std::string> page_text() const { return screen::page_text(screen.model().page(0)); }
    // The frame on screen, as text.
    std::vector<std::string> frame_text() const {
        return screen::page_text(front_end.frames().back());
    }
    // A press (positive code) or a release (negative code), as a front end delivers it.
    void press(int code, const std::string& typed = {}) {
        screen.keyboard().deliver(screen::KeyEvent{code < 0 ? -code : code, code > 0, typed});
    }
    void tap(char c) {
        press(static_cast<unsigned char>(c), std::string(1, c));
        press(-static_cast<unsigned char>(c));
    }
};

}  // namespace test_support
