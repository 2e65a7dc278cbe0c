// The play scenarios in the real window: the game on a private X server, keys typed with
// xdotool, the picture read back off the screen, the time of day faked with libfaketime.
#include <memory>

#include "game_window.h"
#include "game_window_play_driver.h"
#include "play_steps.h"

namespace play {

namespace {

class WindowPlayDriver final : public GameWindowPlayDriver {
  public:
    void start() override { game_.start(environment()); }

    void start_with_early_keys(const std::vector<std::string>& keys) override {
        // Hold the server as soon as the window is mapped, before the game can draw the
        // prologue, and queue keys for the window meanwhile.
        game_.x().watch_top_level_windows();
        game_.launch(environment());
        const auto mapped = game_.x().wait_for_mapped_window(15s);
        if (!mapped) throw std::runtime_error("no window appeared: " + game_.output());
        game_.x().grab_server();
        for (const std::string& key : keys) {
            game_.x().send_key(*mapped, key, true);
            game_.x().send_key(*mapped, key, false);
        }
        game_.x().ungrab_server();
        game_.attach(*mapped);
    }

  private:
    std::vector<std::string> environment() const {
        if (window_test::play::FakeTimeOfDay::library().empty()) return {};
        return clock_.environment();
    }
};

}  // namespace

std::unique_ptr<PlayDriver> make_play_driver() {
    return std::make_unique<WindowPlayDriver>();
}

}  // namespace play
