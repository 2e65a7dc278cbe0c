#pragma once

#include <string>
#include <string_view>

namespace screen {
class CharScreen;
}

namespace deepvaults {

struct GameState;

// Upper-cases a-z and strips spaces from both ends; inner spaces stay as typed.
std::string normalise_command(std::string_view line);

// One turn's command: prompt, read, normalise, then the command chain. Returns when the turn
// is over; the farewell, the victory and a time-out end the program instead.
void run_command(GameState& state, screen::CharScreen& screen);

}  // namespace deepvaults
