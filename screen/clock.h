#pragma once

#include <cstdint>

namespace screen {

// The two clocks the service reads, behind one small interface so tests can run a whole game on
// a clock they move by hand. Waiting is the front end's business, not the clock's.
class Clock {
  public:
    virtual ~Clock() = default;
    // The local date and time of day, read together so that they agree at midnight.
    struct LocalTime {
        std::int64_t day = 0;        // the local calendar date as days since 1970-01-01
        std::int64_t ms_of_day = 0;  // milliseconds since local midnight: 0 to 86,399,999
    };
    virtual LocalTime local_time() = 0;
    // Milliseconds since the program started; never goes back. Any thread (a front end's own
    // stamps its keys with it).
    virtual std::int64_t uptime_ms() = 0;
};

inline constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// The local time `milliseconds` after `time`, the clock going on as it goes (no jump between).
constexpr Clock::LocalTime later_by(Clock::LocalTime time, std::int64_t milliseconds) {
    const std::int64_t ms = time.ms_of_day + milliseconds;
    std::int64_t days = ms / kMillisecondsPerDay;
    if (ms % kMillisecondsPerDay < 0) --days;
    return {time.day + days, ms - days * kMillisecondsPerDay};
}

}  // namespace screen
