#include "screen/headless_front_end.h"

namespace screen {

void HeadlessFrontEnd::open(const std::string& title, KeyboardInput& /*tests type directly*/) {
    title_ = title;
}

void HeadlessFrontEnd::show(const Frame& frame, bool /*wait_until_shown*/) {
    ++frames_pushed_;
    frames_.push_back(frame);
    while (frames_.size() > kept_frames_) frames_.pop_front();
}

void HeadlessFrontEnd::hear(const Notice& notice) {
    notices_.push_back(notice);
}

void HeadlessFrontEnd::idle(int milliseconds) {
    clock_.advance_ms(milliseconds);
    if (on_idle) on_idle();
}

}  // namespace screen
