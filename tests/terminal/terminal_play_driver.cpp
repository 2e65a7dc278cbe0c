// The play scenarios in a real terminal: the game in a tmux pane of 80x30, keys typed with
// send-keys, the screen read with capture-pane, the time of day faked with libfaketime.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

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

    ~TerminalPlayDriver() override {
        if (!go_flag_.empty()) std::filesystem::remove(go_flag_);
    }

    void start_with_early_keys(const std::vector<std::string>& keys) override {
        // The shell becomes the game only once every key has reached the terminal, which
        // echoes each one meanwhile: they wait for the game before it has drawn anything.
        go_flag_ = std::filesystem::temp_directory_path() /
                   ("deepvaults-go-" + std::to_string(::getpid()) + "-" +
                    std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::remove(go_flag_);
        launch("while [ ! -e " + terminal_test::shell_quoted(go_flag_.string()) +
               " ]; do sleep 0.01; done; ");
        for (const std::string& name : keys) {
            const auto before = std::make_pair(session_->capture(), session_->cursor());
            key(name);
            const auto give_up = std::chrono::steady_clock::now() + 10s;
            while (std::make_pair(session_->capture(), session_->cursor()) == before) {
                if (std::chrono::steady_clock::now() >= give_up) {
                    throw std::runtime_error("the terminal never echoed the early key " + name);
                }
                std::this_thread::sleep_for(10ms);
            }
        }
        std::ofstream{go_flag_};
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
    std::filesystem::path go_flag_;
};

}  // namespace

std::unique_ptr<PlayDriver> make_play_driver() {
    return std::make_unique<TerminalPlayDriver>();
}

}  // namespace play
