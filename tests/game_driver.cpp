/*
 * Runs a scripted player inside the game's own waits. The builder methods only queue closures; the
 * screen's idle callback later takes at most one per call, once the clock reaches next_step_at_.
 * The run overloads start the game and turn its end into an End value, so the script must be
 * queued before them.
 */
#include "game_driver.h"

#include <stdexcept>

#include "game/play.h"

namespace test_support {

namespace {
constexpr std::int64_t kGiveUpAfterMs = 60'000;
constexpr std::int64_t kPassMs = 34;
}  // namespace

GameDriver::GameDriver(std::int64_t time_of_day_ms) {
    s.clock.set_time_of_day_ms(time_of_day_ms);
    // The callback holds this, so the driver must stay at one address while the screen can idle.
    s.front_end.on_idle = [this] { on_idle(); };
}

GameDriver& GameDriver::type(const std::string& text) {
    return then([text](GameDriver& driver) {
        // These taps happen in one step; only the following step is delayed. With the default gap,
        // "ab" puts it 400 + 2 * 2 * 34 = 536 ms later.
        for (const char c : text) driver.s.tap(c);
        // The reader takes one event a pass: give it time for every press and release.
        driver.next_step_at_ += static_cast<std::int64_t>(text.size()) * 2 * kPassMs;
    });
}

GameDriver& GameDriver::press(int code, const std::string& typed) {
    return then([code, typed](GameDriver& driver) { driver.s.press(code, typed); });
}

std::vector<std::string> GameDriver::frame_text_or_page() const {
    if (s.screen.automatic_presentation() || s.front_end.frames().empty()) return s.page_text();
    return s.frame_text();
}

GameDriver& GameDriver::snapshot() {
    return then([](GameDriver& driver) {
        driver.snapshots.push_back({driver.s.page_text(), driver.frame_text_or_page(),
                                    driver.state.current_room,
                                    driver.s.screen.automatic_presentation()});
    });
}

GameDriver& GameDriver::wait_ms(std::int64_t milliseconds) {
    return then([milliseconds](GameDriver& driver) { driver.next_step_at_ += milliseconds; });
}

GameDriver& GameDriver::then(std::function<void(GameDriver&)> step) {
    steps_.push_back(std::move(step));
    return *this;
}

void GameDriver::on_idle() {
    const auto now = s.clock.uptime_ms();
    if (now < next_step_at_) return;
    if (steps_.empty()) {
        if (now - next_step_at_ > 2 * kGiveUpAfterMs) {
            // Closed, and the game still waits: fail rather than hang the test.
            throw std::runtime_error("the game goes on after its window was closed");
        }
        // Counted from when the next step would have been due, so a final wait_ms extends the
        // grace.
        if (now - next_step_at_ > kGiveUpAfterMs) {
            script_ran_out = true;
            s.front_end.request_close(close_reason);
        }
        return;
    }
    auto step = std::move(steps_.front());
    steps_.pop_front();
    // Set before the step runs, because type and wait_ms add to it. A step that advances the clock
    // past this time makes its successor due at the next idle.
    next_step_at_ = now + step_gap_ms;
    step(*this);
}

GameDriver::End GameDriver::run(const std::function<void()>& part) {
    try {
        part();
    } catch (const screen::ProgramEnd& end) {
        return end.reason == screen::CloseReason::none ? End::prompt : End::closed;
    }
    return End::returned;
}

GameDriver::End GameDriver::run() {
    return run(keeper);
}

GameDriver::End GameDriver::run(deepvaults::GameKeeper& game_keeper) {
    ending = deepvaults::play_game(state, s.screen, game_keeper);
    // The game settles its screen's end itself: the front end says whether it closed the game.
    return s.front_end.close_requested() == screen::CloseReason::none ? End::prompt : End::closed;
}

}  // namespace test_support
