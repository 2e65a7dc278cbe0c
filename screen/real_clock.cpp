#include "screen/real_clock.h"

#include <ctime>

namespace screen {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

Clock::LocalTime RealClock::local_time() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    const std::time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // The date as the local calendar has it, counted in days whatever the time zone.
    std::tm date{};
    date.tm_year = local.tm_year;
    date.tm_mon = local.tm_mon;
    date.tm_mday = local.tm_mday;
    const std::int64_t day = static_cast<std::int64_t>(timegm(&date)) / 86'400;
    const std::int64_t ms_of_day =
        ((local.tm_hour * 60LL + local.tm_min) * 60LL + local.tm_sec) * 1000LL +
        now.tv_nsec / 1'000'000;
    return {day, ms_of_day};
}

std::int64_t RealClock::uptime_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

}  // namespace screen
