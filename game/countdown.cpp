#include "game/countdown.h"

#include <cmath>

#include "screen/char_screen.h"
#include "world/game_state.h"

namespace deepvaults {

namespace {

constexpr double kSecondsPerDay = 86400.0;

}  // namespace

double remaining_seconds(const GameState& state, screen::CharScreen& screen) {
    // The time of day starts again from 0 at midnight while the deadline does not: each
    // calendar day since the begin key adds a day's seconds back.
    const auto now = screen.date_and_clock_seconds(kClockPrecision);
    const auto midnights = static_cast<double>(now.day - state.begin_day);
    return state.deadline - (now.seconds + midnights * kSecondsPerDay);
}

std::string countdown_text(double remaining) {
    const auto whole = static_cast<long long>(std::nearbyint(remaining));  // a half to even
    const long long minutes = whole / 60;                                  // towards zero
    const long long seconds = whole - 60 * minutes;
    return screen::format_number_field(
        " [  ####:##  ]", {static_cast<double>(minutes), static_cast<double>(seconds)});
}

}  // namespace deepvaults
