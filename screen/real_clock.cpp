#include "screen/real_clock.h"

#include <ctime>

namespace screen {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

std::int64_t floor_divide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

}  // namespace

Clock::LocalTime RealClock::local_time() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The local time is UTC moved by the zone's offset, which changes only at the turn of a
    // minute (summer time begins or ends, a leap second): the calendar is asked once a minute
    // instead of at each of the command reader's 30 passes a second.
    const std::int64_t minute = floor_divide(now.tv_sec, 60);
    if (offset_minute_ != minute) {
        const std::time_t start = static_cast<std::time_t>(minute * 60);
        std::tm local{};
        localtime_r(&start, &local);
        // The local calendar's fields read as UTC, less the moment itself: the offset as those
        // fields show it.
        offset_seconds_ = static_cast<std::int64_t>(timegm(&local)) - minute * 60;
        offset_minute_ = minute;
    }
    const std::int64_t local_ms =
        (static_cast<std::int64_t>(now.tv_sec) + offset_seconds_) * 1000 + now.tv_nsec / 1'000'000;
    // The date as the local calendar has it, counted in days whatever the time zone.
    const std::int64_t day = floor_divide(local_ms, kMsPerDay);
    return {day, local_ms - day * kMsPerDay};
}

std::int64_t RealClock::uptime_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

}  // namespace screen
