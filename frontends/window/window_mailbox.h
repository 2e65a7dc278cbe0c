#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "frontends/window/wake_signal.h"
#include "screen/cell_page.h"
#include "screen/front_end.h"
#include "screen/icon_image.h"

namespace window {

// What the game thread and the window thread hand each other. The game thread posts requests
// (caption, icon, a frame, stop) and waits for their answers (the window exists, a frame is on
// screen, a pause ended) or, idle, for a key; the window thread takes the requests when the
// wake-up signal tells it to, and reports back. Everything is guarded by one lock but the two
// signals: one wakes the window thread, the other the game thread's idle.
class WindowMailbox {
  public:
    WindowMailbox();
    ~WindowMailbox();
    WindowMailbox(const WindowMailbox&) = delete;
    WindowMailbox& operator=(const WindowMailbox&) = delete;

    // --- game thread ---
    void post_title(const std::string& title);
    void post_icon(const screen::IconImage& icon);
    // Returns the frame's serial number, for `wait_until_shown`. `changed_rows` as the frame
    // says them; `awaited`: the game will wait until it is on screen.
    std::uint64_t post_frame(const screen::CellPage& frame, std::uint32_t changed_rows,
                             bool awaited);
    void post_stop();
    void wait_until_ready();
    void wait_until_shown(std::uint64_t serial);
    // Waits until the window thread has handed over every key that reached the window so far.
    void take_in_keys();
    // Lets `milliseconds` pass (no limit when negative), or less when the window thread hands
    // over a key meanwhile (or handed one over since the last idle), a pause begins or ends or
    // the wall clock is set: one wait. Then holds while the player has paused the game.
    void idle(int milliseconds);

    // --- any thread ---
    // The game is asked to end (the window closed, a signal, the display lost): it ends at its
    // next wait, paused or not. The first reason stays.
    void request_close(screen::CloseReason reason);
    bool close_requested() const { return close_reason() != screen::CloseReason::none; }
    screen::CloseReason close_reason() const {
        return close_reason_.load(std::memory_order_acquire);
    }

    // --- window thread ---
    // Raised while requests wait; `take_requests` lowers it.
    const WakeSignal& wake_signal() const { return wake_; }
    // Sleeps until requests wait (for a window thread that no longer looks at its window).
    void wait_for_requests() { wake_.wait(-1); }
    struct Requests {
        bool stop = false;
        std::optional<std::string> title;
        std::optional<screen::IconImage> icon;
        std::uint64_t frame_serial = 0;  // a frame was swapped into `frame` (0: none)
        // The rows it, and any frame it replaced unseen, changed (0: it repeats what the
        // window shows).
        std::uint32_t frame_changed_rows = 0;
        bool frame_awaited = false;  // the game waits until it is on screen
        bool keys_wanted = false;    // the game waits for every key so far (`report_keys_in`)
    };
    // Whether requests wait that `take_requests` has not taken yet.
    bool requests_waiting();
    // `frame` is swapped with the newest requested frame, if any.
    Requests take_requests(std::unique_ptr<screen::CellPage>& frame);
    // The caption asked for before the window existed.
    std::string title();
    void report_ready();
    void report_shown(std::uint64_t serial);
    // Every key that reached the window before the last `take_requests` is handed over.
    void report_keys_in();
    // Answers every frame asked for so far and from now on: the window is gone (closed by the
    // player, the display lost, or stopped).
    void report_all_shown();
    void report_paused(bool paused);
    // A key went into the game's queues: ends the game thread's idle.
    void report_key();
    // The wall clock was set (or the machine resumed): ends the game thread's idle, so that the
    // countdown is read again.
    void report_clock_set() { wake_game(); }

  private:
    void wake();
    void wake_game();
    // Returns at once unless the player paused the game; then when the pause ends.
    void hold_while_paused();

    WakeSignal wake_{WakeSignal::Sleeper::window_thread};
    // Raised once a key came or a pause began or ended.
    WakeSignal game_wake_{WakeSignal::Sleeper::other_thread};
    std::mutex mutex_;
    std::condition_variable answered_;
    std::string title_;
    bool title_changed_ = false;
    std::optional<screen::IconImage> icon_;
    std::unique_ptr<screen::CellPage> frame_ = std::make_unique<screen::CellPage>();
    bool frame_waiting_ = false;
    std::uint32_t frame_changed_rows_ = 0;
    bool frame_awaited_ = false;
    std::uint64_t frames_requested_ = 0;
    std::uint64_t frames_shown_ = 0;
    std::uint64_t keys_asked_ = 0;
    std::uint64_t keys_taken_ = 0;  // asks taken by the window thread
    std::uint64_t keys_answered_ = 0;
    bool ready_ = false;
    bool stop_ = false;
    bool window_gone_ = false;
    bool paused_ = false;
    std::atomic<bool> paused_flag_{false};  // read without the lock on every idle
    std::atomic<screen::CloseReason> close_reason_{screen::CloseReason::none};
};

}  // namespace window
