#include "screen/headless_front_end.h"

namespace screen {

void HeadlessFrontEnd::open(const std::string& title, KeyboardInput& /*tests type directly*/,
                            PageSource& pages) {
    title_ = title;
    pages_ = &pages;
}

void HeadlessFrontEnd::present(const CellPage& frame, bool /*wait_until_shown*/) {
    automatic_ = false;
    record(frame);
}

void HeadlessFrontEnd::idle(int milliseconds) {
    clock_.advance_ms(milliseconds);
    if (on_idle) on_idle();
}

bool HeadlessFrontEnd::make_automatic_frame() {
    if (!automatic_ || pages_ == nullptr) return false;
    // Always a frame, changed or not: version 0 is older than any page.
    CellPage frame;
    std::uint64_t version = 0;
    pages_->copy_page0_if_changed(frame, version);
    record(frame);
    return true;
}

void HeadlessFrontEnd::record(const CellPage& frame) {
    frames_.push_back(frame);
    while (frames_.size() > kept_frames_) frames_.pop_front();
}

}  // namespace screen
