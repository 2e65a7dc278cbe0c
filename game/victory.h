#pragma once

namespace screen {
class CharScreen;
}

namespace deepvaults {

// The orb placed on the altar: the victory screen, then the end of the game.
[[noreturn]] void show_victory(screen::CharScreen& screen);

}  // namespace deepvaults
