#pragma once

#include <cstdint>

namespace deepvaults {

inline constexpr double kSecondsPerDay = 86400.0;

// Seconds left before `deadline` at `time_of_day` on `day` (days since 1970-01-01, local). The
// time of day starts again from 0 at midnight while the deadline does not: each day since the
// begin key adds a day's seconds back, so the countdown runs on through midnight.
constexpr double seconds_before_deadline(double deadline, std::int64_t begin_day, std::int64_t day,
                                         double time_of_day) {
    const auto midnights = static_cast<double>(day - begin_day);
    return deadline - (time_of_day + midnights * kSecondsPerDay);
}

}  // namespace deepvaults
