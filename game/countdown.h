#pragma once

#include <string>

#include "screen/clock.h"

namespace screen {
class CharScreen;
}

namespace deepvaults {

struct GameState;

// The game reads the time of day rounded to a tenth of a second, for the deadline and the
// countdown alike.
inline constexpr double kClockPrecision = 0.1;

// Seconds left before the deadline, counted on through midnight.
double remaining_seconds(const GameState& state, screen::CharScreen& screen);
// The same when the local time is `at`.
double remaining_seconds_at(const GameState& state, const screen::Clock::LocalTime& at);

// The remaining time as the whole seconds the front ends are told: a half to even, never below
// 0, and never beyond an int, whatever the clock and the deadline say.
int whole_seconds_left(double remaining);

// The countdown text for row 2, such as " [   120: 0  ]".
std::string countdown_text(double remaining);
// The whole seconds the countdown text shows, before they become minutes and seconds: the text
// changes only when these do.
long long countdown_whole_seconds(double remaining);

}  // namespace deepvaults
