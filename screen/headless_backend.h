#pragma once

#include <deque>

#include "screen/display_backend.h"

namespace screen {

// A backend without a window, for tests: it records every frame it is asked to show and lets
// a test close the "window" or take an automatic frame when it likes.
class HeadlessBackend final : public DisplayBackend {
  public:
    void set_title(const std::string& title) override { title_ = title; }
    void open(FrameSource& source, KeyboardInput& keyboard) override;
    void set_icon() override { icon_set_ = true; }
    void present(const Picture& frame, bool wait_until_shown) override;
    void present_automatically() override { automatic_ = true; }
    bool close_requested() const override { return close_requested_; }

    // What an automatic frame would show now (only in automatic presentation); returns
    // whether a frame was made.
    bool make_automatic_frame();
    void request_close() { close_requested_ = true; }

    const std::string& title() const { return title_; }
    bool opened() const { return source_ != nullptr; }
    bool icon_set() const { return icon_set_; }
    bool automatic() const { return automatic_; }
    // The latest frames shown, oldest first (at most `kept_frames`); the last one is on screen.
    const std::deque<Picture>& frames() const { return frames_; }
    // Every frame made since the start, also those no longer kept.
    std::size_t frame_count() const { return frame_count_; }
    void set_kept_frames(std::size_t count) { kept_frames_ = count; }

  private:
    void record(const Picture& frame);

    std::string title_;
    FrameSource* source_ = nullptr;
    bool icon_set_ = false;
    bool automatic_ = true;
    bool close_requested_ = false;
    std::size_t kept_frames_ = 16;
    std::deque<Picture> frames_;
    std::size_t frame_count_ = 0;
};

}  // namespace screen
