#pragma once

namespace screen {
class CharScreen;
}

namespace deepvaults {

struct GameState;

// One turn's command: prompt, read, normalise, then the command chain. Returns when the turn
// is over; a time-out ends the program instead (the game over's screen), and the farewell and
// the victory raise their ending (EndRaised), to be settled before their screens show.
void run_command(GameState& state, screen::CharScreen& screen);

}  // namespace deepvaults
