#pragma once

namespace screen {
class CharScreen;
}

namespace deepvaults {

struct GameState;
class GameKeeper;

// One turn's command: prompt, read, normalise, then the command chain. Returns when the turn
// is over; the farewell, the victory and a time-out end the program instead (the first two
// through `end_game`, settled before their screens show).
void run_command(GameState& state, screen::CharScreen& screen, GameKeeper& keeper);

}  // namespace deepvaults
