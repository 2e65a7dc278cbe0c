#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "screen/front_end.h"
#include "screen/manual_clock.h"

namespace screen {

// What the game said to a front end beside its cells: the call, and its text or number.
struct Said {
    enum class Call {
        screen_text,
        reading_command,
        typed_line,
        time_left,
        time_threshold,
        waiting_for_key
    };
    Call call;
    std::string text;
    int number = 0;
};

// A front end without a window, for tests: `idle` moves a manual clock on instead of waiting,
// then lets the test act (type keys, close the "window"); every frame pushed is recorded, and so
// is everything the game said.
class HeadlessFrontEnd final : public FrontEnd {
  public:
    explicit HeadlessFrontEnd(ManualClock& clock) : clock_(clock) {}

    void open(const std::string& title, KeyboardInput& keyboard) override;
    void set_title(const std::string& title) override { title_ = title; }
    void set_icon(const IconImage& icon) override { icon_ = icon; }
    void show(const Frame& frame, FrameWait wait) override;
    void screen_text(const std::string& words) override;
    void reading_command(bool reading) override;
    void typed_line(const std::string& line) override;
    void time_left(int seconds) override;
    void time_threshold(int minutes_left) override;
    void waiting_for_key(bool screen_asks) override;
    void idle(int milliseconds) override;
    CloseReason close_requested() const override { return close_reason_; }
    bool idle_ends_at_key() const override { return idle_ends_at_key_; }

    // Called after every idle, with the clock already moved on: where a test feeds keys to a
    // waiting game.
    std::function<void()> on_idle;
    // Called when the game asks for every key that reached the front end so far: where a test
    // hands over keys a window system would have held back until later.
    std::function<void()> on_take_in_keys;
    void take_in_keys() override {
        if (on_take_in_keys) on_take_in_keys();
    }

    // The game ends at its next wait, as if its window were closed, or for `reason`. The first
    // reason stays.
    void request_close(CloseReason reason = CloseReason::closed_by_player) override {
        if (close_reason_ == CloseReason::none) close_reason_ = reason;
    }

    // Makes the front end one whose idle a key ends early, as the desktop's and the terminal's
    // are (off by default: every idle lasts as long as the game asked).
    void set_idle_ends_at_key(bool ends) { idle_ends_at_key_ = ends; }
    // How long an idle without a limit (kIdleUntilWoken) lasts here, unless cut shorter: a test
    // acts on the game in `on_idle` after it.
    static constexpr int kIdleUntilWokenLastsMs = 1000;
    // The next idle lasts only this long, however long the game asked for: a key arrived, or
    // the player ended a pause (a test typing the key in `on_idle` makes it so).
    void end_next_idle_after(int milliseconds) { next_idle_cut_ms_ = milliseconds; }
    // How many idles so far, and how long the game asked the last one to be.
    std::uint64_t idle_count() const { return idle_count_; }
    int last_idle_asked_ms() const { return last_idle_asked_ms_; }

    const std::string& title() const { return title_; }
    const IconImage& icon() const { return icon_; }
    // The latest frames shown, oldest first (at most `kept_frames`); the last one is on screen.
    const std::deque<Frame>& frames() const { return frames_; }
    // How the game asked to wait for each of them.
    const std::deque<FrameWait>& waits() const { return waits_; }
    void set_kept_frames(std::size_t count) { kept_frames_ = count; }
    // Every frame pushed so far, kept or not.
    std::uint64_t frames_pushed() const { return frames_pushed_; }
    // Frames whose changed rows were not the rows that changed, or that repeated the frame
    // before without the game waiting for them: none, ever.
    std::uint64_t frames_breaking_contract() const { return frames_breaking_contract_; }
    // What the game said so far, oldest first.
    const std::vector<Said>& said() const { return said_; }
    // The texts or numbers of one kind of call, oldest first.
    std::vector<std::string> texts_said(Said::Call call) const;
    std::vector<int> numbers_said(Said::Call call) const;

  private:
    ManualClock& clock_;
    std::string title_;
    IconImage icon_;
    CloseReason close_reason_ = CloseReason::none;
    bool idle_ends_at_key_ = false;
    int next_idle_cut_ms_ = -1;  // none
    std::uint64_t idle_count_ = 0;
    int last_idle_asked_ms_ = 0;
    std::size_t kept_frames_ = 16;
    std::deque<Frame> frames_;
    std::deque<FrameWait> waits_;
    std::uint64_t frames_pushed_ = 0;
    Frame on_screen_;
    std::uint64_t frames_breaking_contract_ = 0;
    std::vector<Said> said_;
};

}  // namespace screen
