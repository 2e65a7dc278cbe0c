#pragma once

#include <string_view>

namespace screen {
class CharScreen;
}

namespace deepvaults {

struct GameState;
class GameKeeper;

// One turn after another: draw the location screen, run one command. Ends only with the game.
[[noreturn]] void run_turn_loop(GameState& state, screen::CharScreen& screen, GameKeeper& keeper);

// Clears the screen and draws rows 1-17: title box, compass and hint line.
void draw_location_header(const GameState& state, screen::CharScreen& screen);

// Rows 12-14: a letter for every direction named in the exit label, around the "+".
void draw_compass(screen::CharScreen& screen, std::string_view exit_label);

}  // namespace deepvaults
