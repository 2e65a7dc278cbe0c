// The play scenarios against the Windows game under Wine: the exe on a private X server, keys
// typed with xdotool, the picture read back off the screen, the time of day faked with
// libfaketime, which Wine's clock follows as the Linux game's does.
#include <memory>
#include <stdexcept>

#include "game_window_play_driver.h"
#include "wine_game.h"

namespace play {

namespace {

class WinePlayDriver final : public GameWindowPlayDriver {
  public:
    void start() override { windows_test::start(game_, environment()); }

    void start_with_early_keys(const std::vector<std::string>& keys) override {
        // Hold the server as soon as the game's window is mapped, before the game can draw the
        // prologue, and queue keys for the window meanwhile. Wine maps windows of its own too:
        // the game's is the one with the caption.
        game_.x().watch_top_level_windows();
        game_.launch(environment());
        const auto give_up = std::chrono::steady_clock::now() + windows_test::kWindowTimeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                give_up - std::chrono::steady_clock::now());
            const auto mapped = game_.x().wait_for_mapped_window(left);
            if (!mapped) throw std::runtime_error("no window appeared: " + game_.output());
            game_.x().grab_server();
            if (game_.x().window_name(*mapped) == window_test::kGameCaption) {
                for (const std::string& key : keys) {
                    game_.x().send_key(*mapped, key, true);
                    game_.x().send_key(*mapped, key, false);
                }
                game_.x().ungrab_server();
                game_.attach(*mapped);
                return;
            }
            game_.x().ungrab_server();
        }
    }

  private:
    std::vector<std::string> environment() const {
        if (test_support::FakeTimeOfDay::library().empty()) return {};
        return windows_test::fake_time_environment(clock_);
    }
};

}  // namespace

std::unique_ptr<PlayDriver> make_play_driver() {
    return std::make_unique<WinePlayDriver>();
}

}  // namespace play
