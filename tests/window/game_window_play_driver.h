#pragma once

// The play scenarios' calls for a game in a window on a private X server, whichever program
// draws it (the Linux game, or the Windows one under Wine): keys typed with xdotool, the
// picture read back off the screen, the time of day faked with libfaketime. How the game starts
// is each driver's own.
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "fake_time_of_day.h"
#include "game_window.h"
#include "play_driver.h"

namespace play {

class GameWindowPlayDriver : public PlayDriver {
  public:
    void type(const std::string& text) override { game_.type(text); }
    void key(const std::string& name) override { game_.key(name); }

    ScreenText screen_text() override {
        try {
            return game_.screen_text();
        } catch (const std::runtime_error&) {
            return {};  // the window is not there (yet, or any more)
        }
    }

    void advance_time_of_day_hours(int hours) override { clock_.jump_forward_hours(hours); }

    std::optional<int> wait_end(std::chrono::milliseconds timeout) override {
        const auto status = game_.wait_exit(timeout);
        if (!status) return std::nullopt;
        return status->exited ? status->code : 128 + status->code;
    }

  protected:
    test_support::FakeTimeOfDay clock_;
    window_test::GameWindow game_;
};

}  // namespace play
