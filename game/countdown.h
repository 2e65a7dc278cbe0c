#pragma once

#include <string>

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

// The countdown text for row 2, such as " [   120: 0  ]".
std::string countdown_text(double remaining);

}  // namespace deepvaults
