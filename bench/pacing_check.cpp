// Measures the command reader's pacing on the real clock: passes per second over ten seconds,
// and the gaps between passes right after one deliberately slow pass.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "screen/char_screen.h"
#include "screen/real_clock.h"

namespace {

// Shows nothing and takes no keys; its waits are real sleeps, as on the desktop.
class SleepingFrontEnd final : public screen::FrontEnd {
  public:
    void open(const std::string&, screen::KeyboardInput&) override {}
    void set_title(const std::string&) override {}
    void set_icon(const screen::IconImage&) override {}
    void show(const screen::Frame&, screen::FrameWait) override {}
    void idle(int milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    // Never closed: the check runs for its set time.
    screen::CloseReason close_requested() const override { return screen::CloseReason::none; }
    void request_close(screen::CloseReason) override {}
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    SleepingFrontEnd front_end;
    screen::RealClock clock;
    screen::CharScreen screen(front_end, clock);

    screen.limit_rate(30);
    const auto start = std::chrono::steady_clock::now();
    int passes = 0;
    while (seconds_since(start) < 10.0) {
        screen.limit_rate(30);
        ++passes;
    }
    const double rate = passes / seconds_since(start);
    std::printf("reader pacing: %.2f passes/s over 10 s (goal 30.0 +- 0.3)\n", rate);

    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // one pass that took 100 ms
    screen.limit_rate(30);
    std::vector<double> gaps;
    auto previous = std::chrono::steady_clock::now();
    for (int pass = 0; pass < 10; ++pass) {
        screen.limit_rate(30);
        const auto now = std::chrono::steady_clock::now();
        gaps.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
        previous = now;
    }
    const double shortest = *std::min_element(gaps.begin(), gaps.end());
    std::printf(
        "after a 100 ms stall: shortest of the next 10 pass gaps %.1f ms (goal: no burst, "
        "at least 30 ms)\n",
        shortest);
    return 0;
}
