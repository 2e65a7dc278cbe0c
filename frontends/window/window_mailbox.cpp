/*
 * Holds the latest title, icon and frame under one mutex, where a newer post replaces one not yet
 * taken. Posts raise `wake_` for the window thread, which collects them in `take_requests`; its
 * answers come back through `answered_`. Frames and key requests are numbered, and a wait ends
 * once the answered number reaches its own. A stop or a gone window ends those two waits as well,
 * so the game does not hang on an answer that will not come.
 */
#include "frontends/window/window_mailbox.h"

#include <algorithm>

namespace window {

WindowMailbox::WindowMailbox() = default;

WindowMailbox::~WindowMailbox() = default;

void WindowMailbox::wake() {
    wake_.raise();
}

void WindowMailbox::wake_game() {
    game_wake_.raise();
}

void WindowMailbox::post_title(const std::string& title) {
    {
        std::lock_guard lock(mutex_);
        title_ = title;
        title_changed_ = true;
    }
    wake();
}

void WindowMailbox::post_icon(const screen::IconImage& icon) {
    {
        std::lock_guard lock(mutex_);
        icon_ = icon;
    }
    wake();
}

std::uint64_t WindowMailbox::post_frame(const screen::CellPage& frame, std::uint32_t changed_rows,
                                        bool awaited) {
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        *frame_ = frame;
        frame_waiting_ = true;
        // Frames the window thread has not taken yet are replaced, so the rows they changed
        // add up: the window draws the newest one if any of them changed a row.
        frame_changed_rows_ |= changed_rows;
        frame_awaited_ = frame_awaited_ || awaited;
        // The first serial is 1, which leaves 0 to mean no frame in `Requests`.
        serial = ++frames_requested_;
    }
    wake();
    return serial;
}

void WindowMailbox::post_stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    answered_.notify_all();
    wake();
}

void WindowMailbox::take_in_keys() {
    std::uint64_t asked = 0;
    {
        std::lock_guard lock(mutex_);
        asked = ++keys_asked_;
    }
    wake();
    std::unique_lock lock(mutex_);
    // Compared by number: the third request waits for 3, so a late answer to the second cannot end
    // it.
    answered_.wait(lock, [&] { return keys_answered_ >= asked || stop_ || window_gone_; });
}

void WindowMailbox::wait_until_ready() {
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [this] { return ready_; });
}

void WindowMailbox::wait_until_shown(std::uint64_t serial) {
    std::unique_lock lock(mutex_);
    // A later frame answers for those it replaced: if 5 and 6 are posted before either is taken,
    // only 6 is reported, and that ends a wait for 5.
    answered_.wait(lock, [&] { return frames_shown_ >= serial || stop_ || window_gone_; });
}

void WindowMailbox::idle(int milliseconds) {
    game_wake_.wait(milliseconds);  // a negative time: no limit
    hold_while_paused();
}

void WindowMailbox::hold_while_paused() {
    if (!paused_flag_.load(std::memory_order_acquire)) return;
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [this] { return !paused_ || stop_ || close_requested(); });
}

void WindowMailbox::request_close(screen::CloseReason reason) {
    {
        std::lock_guard lock(mutex_);
        screen::CloseReason none = screen::CloseReason::none;
        // Swaps only while the reason is still none. The lock is held although the value is
        // atomic: otherwise the change and its notify could fall between a paused game's test and
        // its sleep, and be missed.
        close_reason_.compare_exchange_strong(none, reason, std::memory_order_acq_rel);
    }
    answered_.notify_all();
    wake_game();  // a game idling ends its wait now
}

bool WindowMailbox::requests_waiting() {
    std::lock_guard lock(mutex_);
    return stop_ || title_changed_ || icon_.has_value() || keys_taken_ != keys_asked_ ||
           frame_waiting_;
}

WindowMailbox::Requests WindowMailbox::take_requests(std::unique_ptr<screen::CellPage>& frame) {
    // Lowered before the requests are read: done afterwards, it could wipe out the signal of a
    // post that came in between.
    wake_.clear();
    Requests requests;
    std::lock_guard lock(mutex_);
    requests.stop = stop_;
    if (title_changed_) {
        requests.title = title_;
        title_changed_ = false;
    }
    requests.icon = std::move(icon_);
    // A moved-from optional still holds a value, so the reset is what marks the icon as taken.
    icon_.reset();
    requests.keys_wanted = keys_taken_ != keys_asked_;
    keys_taken_ = keys_asked_;
    if (frame_waiting_) {
        // Hands the page over without copying it. The caller's old page becomes the one
        // `post_frame` writes into next, so it must not be null.
        std::swap(frame, frame_);
        frame_waiting_ = false;
        requests.frame_serial = frames_requested_;
        requests.frame_changed_rows = frame_changed_rows_;
        requests.frame_awaited = frame_awaited_;
        frame_changed_rows_ = 0;
        frame_awaited_ = false;
    }
    return requests;
}

std::string WindowMailbox::title() {
    std::lock_guard lock(mutex_);
    // The window is created with this caption, so the first `take_requests` need not set it again.
    title_changed_ = false;
    return title_;
}

void WindowMailbox::report_ready() {
    {
        std::lock_guard lock(mutex_);
        ready_ = true;
    }
    answered_.notify_all();
}

void WindowMailbox::report_shown(std::uint64_t serial) {
    {
        std::lock_guard lock(mutex_);
        frames_shown_ = std::max(frames_shown_, serial);
    }
    answered_.notify_all();
}

void WindowMailbox::report_keys_in() {
    {
        std::lock_guard lock(mutex_);
        // Only up to the requests taken: one posted since then may concern keys not yet fetched.
        keys_answered_ = keys_taken_;
    }
    answered_.notify_all();
}

void WindowMailbox::report_all_shown() {
    {
        std::lock_guard lock(mutex_);
        frames_shown_ = frames_requested_;
        window_gone_ = true;
    }
    answered_.notify_all();
}

void WindowMailbox::report_paused(bool paused) {
    {
        std::lock_guard lock(mutex_);
        paused_ = paused;
        paused_flag_.store(paused, std::memory_order_release);
    }
    answered_.notify_all();
    // A game still in its timed wait sleeps on `game_wake_`, not on `answered_`; this gets it to
    // the pause check.
    wake_game();
}

void WindowMailbox::report_key() {
    wake_game();
}

}  // namespace window
