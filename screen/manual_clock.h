#pragma once

#include "screen/clock.h"

namespace screen {

// A clock for tests: time moves only when a test (or the headless front end's `idle`) says so.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(std::int64_t time_of_day_ms = 12 * 3'600'000LL);

    std::int64_t time_of_day_ms() override { return time_of_day_; }
    std::int64_t uptime_ms() override { return uptime_; }

    // Moves both clocks on; the time of day wraps at midnight.
    void advance_ms(std::int64_t milliseconds);
    // Sets the time of day alone, as a jump of the system clock would.
    void set_time_of_day_ms(std::int64_t time_of_day_ms);

  private:
    std::int64_t time_of_day_;
    std::int64_t uptime_ = 0;
};

}  // namespace screen
