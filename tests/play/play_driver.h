#pragma once

// One game played the way a player plays it, through whichever front end a driver stands for:
// the desktop window (Xvfb, xdotool, screenshots read back as text), a web page (headless
// Chromium, the canvas read back), a terminal (tmux send-keys, capture-pane). The play
// scenarios are written once against this interface and run through every driver.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace play {

using namespace std::chrono_literals;

using ScreenText = std::vector<std::string>;  // 30 rows of 80 characters

class PlayDriver {
  public:
    virtual ~PlayDriver() = default;

    // Starts the game with its time of day at 10:00 that morning, so that no run crosses
    // midnight and the test can move the time on (the pacing clock is left alone).
    virtual void start() = 0;
    // Starts the game with these keys typed before it has drawn its prologue.
    virtual void start_with_early_keys(const std::vector<std::string>& keys) = 0;

    // Types text, each character one key press and release.
    virtual void type(const std::string& text) = 0;
    // Presses and releases one key, by its X keysym name: "Return", "space", "BackSpace", "a".
    virtual void key(const std::string& name) = 0;

    // The screen as the player sees it now.
    virtual ScreenText screen_text() = 0;

    // Moves the game's time of day on by whole hours.
    virtual void advance_time_of_day_hours(int hours) = 0;

    // Waits for the game to end after its last key; its exit status, or nothing on time-out.
    virtual std::optional<int> wait_end(std::chrono::milliseconds timeout) = 0;

    // Reads the screen until `wanted` holds or `timeout` passes; the last text read stays in
    // `last_text` for failure messages.
    bool wait_for_screen(const std::function<bool(const ScreenText&)>& wanted,
                         std::chrono::milliseconds timeout = 5s) {
        const auto give_up = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            last_text_ = screen_text();
            if (wanted(last_text_)) return true;
            if (std::chrono::steady_clock::now() >= give_up) return false;
            std::this_thread::sleep_for(20ms);
        }
    }
    const ScreenText& last_text() const { return last_text_; }

  private:
    ScreenText last_text_;
};

// Each front end's test program defines this: a fresh driver for one scenario.
std::unique_ptr<PlayDriver> make_play_driver();

// Readable dump of a screen for failure messages.
std::string show(const ScreenText& text);

}  // namespace play
