#include "screen/real_clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace screen {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

namespace {

std::int64_t floor_divide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

// How far the local calendar is ahead of UTC at `moment` (seconds since 1970): the calendar's
// fields read as UTC, less the moment itself.
std::int64_t local_offset_seconds(std::int64_t moment) {
    const std::time_t start = static_cast<std::time_t>(moment);
    std::tm local{};
    {
        // std::localtime's answer is shared by the whole program: copied out under a lock.
        static std::mutex calendar_mutex;
        std::lock_guard lock(calendar_mutex);
        const std::tm* shared = std::localtime(&start);
        if (shared == nullptr) return 0;
        local = *shared;
    }
    using namespace std::chrono;
    const sys_days date{year{local.tm_year + 1900} /
                        month{static_cast<unsigned>(local.tm_mon + 1)} /
                        day{static_cast<unsigned>(local.tm_mday)}};
    const std::int64_t fields_as_utc = sys_seconds{date}.time_since_epoch().count() +
                                       local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return fields_as_utc - moment;
}

}  // namespace

Clock::LocalTime RealClock::local_time() {
    const std::int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    // The local time is UTC moved by the zone's offset, which changes only at the turn of a
    // minute (summer time begins or ends, a leap second): the calendar is asked once a minute
    // instead of at each of the command reader's 30 passes a second.
    const std::int64_t minute = floor_divide(now_ms, 60'000);
    if (offset_minute_ != minute) {
        offset_seconds_ = local_offset_seconds(minute * 60);
        offset_minute_ = minute;
    }
    const std::int64_t local_ms = now_ms + offset_seconds_ * 1000;
    // The date as the local calendar has it, counted in days whatever the time zone.
    const std::int64_t day = floor_divide(local_ms, kMillisecondsPerDay);
    return {day, local_ms - day * kMillisecondsPerDay};
}

std::int64_t RealClock::uptime_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

}  // namespace screen
