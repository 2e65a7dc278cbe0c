#pragma once

#include <cstdint>

namespace screen {

// The two clocks the service reads, behind one small interface so tests can run a whole game on
// a clock they move by hand. Waiting is the front end's business, not the clock's.
class Clock {
  public:
    virtual ~Clock() = default;
    // Local time of day in milliseconds since midnight: 0 to 86,399,999.
    virtual std::int64_t time_of_day_ms() = 0;
    // Milliseconds since the program started; never goes back.
    virtual std::int64_t uptime_ms() = 0;
};

inline constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

}  // namespace screen
