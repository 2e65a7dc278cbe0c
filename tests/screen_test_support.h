#pragma once

#include <string>
#include <vector>

#include "screen/char_screen.h"
#include "screen/headless_backend.h"
#include "screen/manual_clock.h"
#include "screen/screen_reader.h"

namespace test_support {

// A character screen on the headless backend and a hand-moved clock.
struct HeadlessScreen {
    screen::HeadlessBackend backend;
    screen::ManualClock clock;
    screen::CharScreen screen{backend, clock};

    // Page 0 as 30 lines of 80 characters.
    std::vector<std::string> page_text() const {
        return screen::read_screen_text(screen.model().page(0));
    }
    // The frame on screen, as text.
    std::vector<std::string> frame_text() const {
        return screen::read_screen_text(backend.frames().back());
    }
    void press(int code, const std::string& typed = {}) {
        screen.keyboard().deliver(screen::KeyTranslation{code, typed});
    }
    void tap(char c) {
        press(static_cast<unsigned char>(c), std::string(1, c));
        press(-static_cast<unsigned char>(c));
    }
};

}  // namespace test_support
