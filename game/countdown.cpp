/*
 * Turns the deadline and a clock reading into the seconds left, and those into whole numbers and
 * the countdown text. Both ways of reading the time use the same precision and the same day-aware
 * subtraction, so a forecast for a given time matches a reading taken then.
 */
#include "game/countdown.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "screen/char_screen.h"
#include "world/game_state.h"
#include "world/time_left.h"

namespace deepvaults {

namespace {

// Bounds the remaining time before it becomes a whole number: far beyond any game, and well
// inside a long long.
constexpr double kMostCountedSeconds = 1e15;

}  // namespace

double remaining_seconds(const GameState& state, screen::CharScreen& screen) {
    const auto now = screen.date_and_clock_seconds(kClockPrecision);
    return seconds_before_deadline(state.deadline, state.begin_day, now.day, now.seconds);
}

double remaining_seconds_at(const GameState& state, const screen::Clock::LocalTime& at) {
    const auto then = screen::CharScreen::date_and_clock_seconds_at(at, kClockPrecision);
    return seconds_before_deadline(state.deadline, state.begin_day, then.day, then.seconds);
}

int whole_seconds_left(double remaining) {
    constexpr auto kMost = static_cast<double>(std::numeric_limits<int>::max());
    if (!(remaining > 0)) return 0;  // a NaN too
    // Capped while still a double, because converting one beyond int's range is undefined. 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<int>(std::min(std::nearbyint(remaining), kMost));
}

long long countdown_whole_seconds(double remaining) {
    // NaN is replaced first, since clamp would pass it through to the conversion.
    const double bounded = std::isnan(remaining)
                               ? 0.0
                               : std::clamp(remaining, -kMostCountedSeconds, kMostCountedSeconds);
    return static_cast<long long>(std::nearbyint(bounded));  // a half to even
}

std::string countdown_text(double remaining) {
    const long long whole = countdown_whole_seconds(remaining);
    // 7199.6 rounds to 7200 and gives 120 and 0; -90 gives -1 and -30, both parts keeping the
    // sign.
    const long long minutes = whole / 60;  // towards zero
    const long long seconds = whole - 60 * minutes;
    return screen::format_number_field(
        " [  ####:##  ]", {static_cast<double>(minutes), static_cast<double>(seconds)});
}

}  // namespace deepvaults
