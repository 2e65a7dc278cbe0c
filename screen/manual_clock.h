#pragma once

#include <functional>

#include "screen/clock.h"

namespace screen {

// A clock for tests: time moves only when a test says so, or when the game sleeps, which
// advances both clocks at once instead of waiting.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(std::int64_t time_of_day_ms = 12 * 3'600'000LL);

    std::int64_t time_of_day_ms() override { return time_of_day_; }
    std::int64_t uptime_ms() override { return uptime_; }
    void sleep_ms(int milliseconds) override;

    // Moves both clocks on; the time of day wraps at midnight.
    void advance_ms(std::int64_t milliseconds);
    // Sets the time of day alone, as a jump of the system clock would.
    void set_time_of_day_ms(std::int64_t time_of_day_ms);

    // Called after every sleep with the new uptime: where a test feeds keys to a waiting game.
    std::function<void()> on_sleep;
    std::int64_t sleeps() const { return sleep_count_; }

  private:
    std::int64_t time_of_day_;
    std::int64_t uptime_ = 0;
    std::int64_t sleep_count_ = 0;
};

}  // namespace screen
