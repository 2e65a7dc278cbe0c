#pragma once

namespace screen {
class CharScreen;
}

namespace deepvaults {

struct GameState;

// The end command's goodbye; ends the program.
[[noreturn]] void show_farewell(screen::CharScreen& screen);
// The controls box; two key presses leave it.
void show_help(screen::CharScreen& screen);
// What the player carries; one typed key leaves it.
void show_inventory(const GameState& state, screen::CharScreen& screen);

}  // namespace deepvaults
