#pragma once

#include "screen/clock.h"

namespace screen {

// A clock for tests: time moves only when a test (or the headless front end's `idle`) says so.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(std::int64_t time_of_day_ms = 12 * 3'600'000LL);

    LocalTime local_time() override { return {day_, time_of_day_}; }
    std::int64_t uptime_ms() override { return uptime_; }

    // Moves both clocks on; past midnight the date moves on too.
    void advance_ms(std::int64_t milliseconds);
    // Sets the time of day alone, on the same date, as a jump of the system clock would (or a
    // laptop waking from a suspend: the pacing clock stood still meanwhile).
    void set_time_of_day_ms(std::int64_t time_of_day_ms);
    std::int64_t time_of_day_ms() const { return time_of_day_; }

  private:
    std::int64_t day_ = 20'000;  // some day in 2024
    std::int64_t time_of_day_;
    std::int64_t uptime_ = 0;
};

}  // namespace screen
