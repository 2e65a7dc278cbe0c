#pragma once

#include <array>

namespace deepvaults {

// The minutes left at which the time is said without being asked for, highest first: often
// enough near the end to plan by, seldom enough to leave a player thinking in peace.
inline constexpr std::array<int, 8> kSpokenThresholdMinutes{90, 60, 30, 15, 10, 5, 2, 1};

// The threshold the time left reached going from `seconds_before` to `seconds_now` (90 minutes
// are reached at 5400 seconds left), the lowest when it passed several at once, or 0 for none.
// Time only runs down within a game: more time left means a new game, which reached none.
constexpr int threshold_reached(int seconds_before, int seconds_now) {
    int reached = 0;
    if (seconds_now > seconds_before) return reached;
    for (const int minutes : kSpokenThresholdMinutes) {
        if (seconds_before > minutes * 60 && seconds_now <= minutes * 60) reached = minutes;
    }
    return reached;
}

}  // namespace deepvaults
