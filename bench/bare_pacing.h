#pragma once

// The game's pacing at the command prompt, for the bare programs its CPU use and wake-ups are
// measured against: 30 passes a second, each waited out in one idle, falling back into step
// after a stall. The same steps as CharScreen::limit_rate, without the game around them.
#include <algorithm>
#include <chrono>
#include <cmath>

namespace bench {

inline constexpr double kPassesPerSecond = 30;
inline constexpr double kSlackMs = 32;

class Pacing {
  public:
    // Lets time pass through `idle(milliseconds)` until the next pass is due.
    template <class Idle>
    void wait_for_next_pass(Idle idle) {
        const double period = 1000.0 / kPassesPerSecond;
        double now = now_ms();
        if (!started_) {
            started_ = true;
            reference_ms_ = now;
            return;
        }
        double late = now - reference_ms_;
        while (late < period) {
            idle(std::max(1, static_cast<int>(std::ceil(period - late))));
            now = now_ms();
            late = now - reference_ms_;
        }
        reference_ms_ = late - period <= kSlackMs ? reference_ms_ + period : now;
    }

  private:
    static double now_ms() {
        return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    bool started_ = false;
    double reference_ms_ = 0;
};

}  // namespace bench
