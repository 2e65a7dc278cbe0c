#include "screen/headless_front_end.h"

#include <algorithm>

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
    ++idle_count_;
    last_idle_asked_ms_ = milliseconds;
    if (next_idle_cut_ms_ >= 0) {
        milliseconds = std::min(milliseconds, next_idle_cut_ms_);
        next_idle_cut_ms_ = -1;
    }
    clock_.advance_ms(milliseconds);
    if (on_idle) on_idle();
}

}  // namespace screen
