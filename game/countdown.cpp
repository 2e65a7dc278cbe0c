#include "game/countdown.h"

#include <cmath>

#include "screen/char_screen.h"
#include "world/game_state.h"

namespace deepvaults {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kClockPrecision = 0.1;

}  // namespace

double remaining_seconds(const GameState& state, screen::CharScreen& screen) {
    const double time_of_day = screen.clock_seconds(kClockPrecision);
    // The time of day starts again from 0 at midnight while the deadline does not. The steady
    // uptime says roughly what the time of day would be without that wrap, and so how many
    // midnights lie between the begin key and now.
    const double begin_time_of_day = state.deadline - state.allowance_seconds;
    const double elapsed =
        static_cast<double>(screen.clock().uptime_ms() - state.begin_uptime_ms) / 1000.0;
    const double midnights =
        std::round((begin_time_of_day + elapsed - time_of_day) / kSecondsPerDay);
    return state.deadline - (time_of_day + midnights * kSecondsPerDay);
}

std::string countdown_text(double remaining) {
    const auto whole = static_cast<long long>(std::nearbyint(remaining));  // a half to even
    const long long minutes = whole / 60;                                  // towards zero
    const long long seconds = whole - 60 * minutes;
    return screen::format_number_field(
        " [  ####:##  ]", {static_cast<double>(minutes), static_cast<double>(seconds)});
}

}  // namespace deepvaults
