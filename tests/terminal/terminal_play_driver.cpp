// The play scenarios in a real terminal: the game in a tmux pane of 80x30, keys typed with
// send-keys, the screen read with capture-pane, the time of day faked with libfaketime.
#include <map>
#include <memory>

#include "fake_time_of_day.h"
#include "play_driver.h"
#include "terminal_game.h"
#include "tmux_session.h"

namespace play {

namespace {

// X keysym names, as the scenarios name keys, and tmux's names for them.
std::string tmux_key_name(const std::string& keysym) {
    static const std::map<std::string, std::string> kNames = {
        {"Return", "Enter"}, {"space", "Space"}, {"BackSpace", "BSpace"}, {"Delete", "DC"},
        {"Insert", "IC"},    {"Prior", "PPage"}, {"Next", "NPage"},
    };
    const auto found = kNames.find(keysym);
    return found == kNames.end() ? keysym : found->second;
}

class TerminalPlayDriver final : public PlayDriver {
  public:
    void start() override { launch(""); }

    void start_with_early_keys(const std::vector<std::string>& keys) override {
        // The shell waits a moment before it becomes the game; the keys reach the terminal
        // meanwhile, so they wait for the game before it has drawn anything.
        launch("sleep 0.5; ");
        for (const std::string& name : keys) key(name);
    }

    void type(const std::string& text) override { session_->type(text); }

    void key(const std::string& name) override {
        if (name.size() == 1) {
            session_->type(name);
        } else {
            session_->send_keys({tmux_key_name(name)});
        }
    }

    ScreenText screen_text() override {
        if (!session_) return {};
        ScreenText text = session_->capture();
        for (std::string& row : text) row.resize(80, ' ');
        return text;
    }

    void advance_time_of_day_hours(int hours) override { clock_.jump_forward_hours(hours); }

    std::optional<int> wait_end(std::chrono::milliseconds timeout) override {
        return session_->wait_dead(timeout);
    }

  private:
    void launch(const std::string& before) {
        session_ = std::make_unique<terminal_test::TmuxSession>(
            80, 30,
            before + "exec " +
                terminal_test::game_command(terminal_test::clock_environment(clock_)));
    }

    test_support::FakeTimeOfDay clock_;
    std::unique_ptr<terminal_test::TmuxSession> session_;
};

}  // namespace

std::unique_ptr<PlayDriver> make_play_driver() {
    return std::make_unique<TerminalPlayDriver>();
}

}  // namespace play
