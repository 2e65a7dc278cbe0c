#pragma once

#include <functional>
#include <stdexcept>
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
        return screen::page_text(front_end.frames().back().cells);
    }
    // A press (positive code) or a release (negative code), as a front end delivers it.
    void press(int code, const std::string& typed = {}) {
        screen.keyboard().deliver(screen::KeyEvent{code < 0 ? -code : code, code > 0, typed});
    }
    // Acts on every idle of the game, as a player would while it waits; a game that is still
    // waiting after `give_up_after` idles fails the test instead of hanging it.
    void on_idle(std::function<void()> act, int give_up_after = 100'000) {
        front_end.on_idle = [act = std::move(act), give_up_after, idles = 0]() mutable {
            if (++idles > give_up_after) throw std::runtime_error("the game is still waiting");
            act();
        };
    }
    void tap(char c) {
        press(static_cast<unsigned char>(c), std::string(1, c));
        press(-static_cast<unsigned char>(c));
    }
};

}  // namespace test_support
