#pragma once

namespace screen {
class CharScreen;
}

namespace deepvaults {

// Time has run out: the game-over screen in one frame, then the end of the program.
[[noreturn]] void show_game_over(screen::CharScreen& screen);

}  // namespace deepvaults
