/*
 * Keeps simulated time as plain counters that stand still between calls.
 */
#include "screen/manual_clock.h"

namespace screen {

ManualClock::ManualClock(std::int64_t time_of_day_ms) : time_of_day_(time_of_day_ms) {}

void ManualClock::advance_ms(std::int64_t milliseconds) {
    uptime_ += milliseconds;
    time_of_day_ += milliseconds;
    // Carry the days before the remainder discards them: 23:00 plus two hours becomes 01:00 on the
    // next day.
    day_ += time_of_day_ / kMillisecondsPerDay;
    time_of_day_ %= kMillisecondsPerDay;
}

void ManualClock::set_time_of_day_ms(std::int64_t time_of_day_ms) {
    time_of_day_ = time_of_day_ms % kMillisecondsPerDay;
}

}  // namespace screen
