#include "screen/headless_backend.h"

namespace screen {

void HeadlessBackend::open(FrameSource& source, KeyboardInput& /*keyboard: tests type directly*/) {
    source_ = &source;
}

void HeadlessBackend::present(const Picture& frame, bool /*wait_until_shown*/) {
    automatic_ = false;
    record(frame);
}

bool HeadlessBackend::make_automatic_frame() {
    if (!automatic_ || source_ == nullptr) return false;
    // Always a frame, changed or not: version 0 is older than any page.
    Picture frame;
    std::uint64_t version = 0;
    source_->copy_page0_if_changed(frame, version);
    record(frame);
    return true;
}

void HeadlessBackend::record(const Picture& frame) {
    ++frame_count_;
    frames_.push_back(frame);
    while (frames_.size() > kept_frames_) frames_.pop_front();
}

}  // namespace screen
