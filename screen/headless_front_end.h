#pragma once

#include <deque>
#include <functional>

#include "screen/front_end.h"
#include "screen/manual_clock.h"

namespace screen {

// A front end without a window, for tests: `idle` moves a manual clock on instead of waiting,
// then lets the test act (type keys, close the "window"); every frame shown is recorded.
class HeadlessFrontEnd final : public FrontEnd {
  public:
    explicit HeadlessFrontEnd(ManualClock& clock) : clock_(clock) {}

    void open(const std::string& title, KeyboardInput& keyboard, PageSource& pages) override;
    void set_title(const std::string& title) override { title_ = title; }
    void set_icon(const IconImage& icon) override { icon_ = icon; }
    void present(const CellPage& frame, bool wait_until_shown) override;
    void present_automatically() override { automatic_ = true; }
    void idle(int milliseconds) override;
    bool close_requested() const override { return close_requested_; }

    // Called after every idle, with the clock already moved on: where a test feeds keys to a
    // waiting game.
    std::function<void()> on_idle;

    // What an automatic frame would show now (only in automatic presentation); returns
    // whether a frame was made.
    bool make_automatic_frame();
    void request_close() { close_requested_ = true; }

    const std::string& title() const { return title_; }
    const IconImage& icon() const { return icon_; }
    // The latest frames shown, oldest first (at most `kept_frames`); the last one is on screen.
    const std::deque<CellPage>& frames() const { return frames_; }
    void set_kept_frames(std::size_t count) { kept_frames_ = count; }

  private:
    void record(const CellPage& frame);

    ManualClock& clock_;
    std::string title_;
    IconImage icon_;
    PageSource* pages_ = nullptr;
    bool automatic_ = true;
    bool close_requested_ = false;
    std::size_t kept_frames_ = 16;
    std::deque<CellPage> frames_;
};

}  // namespace screen
