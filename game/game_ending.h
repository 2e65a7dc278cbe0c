#pragma once

// One way out: every way a game can end, and the one table that says whether the game is kept
// to go on with at the next start or forgotten. Every ending passes through `settle_game`.
#include <string_view>

#include "screen/front_end.h"

namespace screen {
class CharScreen;
}

namespace deepvaults {

class GameKeeper;

// An end from outside is the front end's CloseReason itself, value for value, so that a close
// is its ending without a second list to keep in step; the player's own ends from a command lie
// below every reason.
enum class GameEnding {
    farewell = -2,  // the player's END (QUIT, EXIT, Q)
    victory = -1,   // the orb used at the altar
    // The screen ended the game without a close: an end prompt answered. The farewell and the
    // victory are settled before their screens, so only the game over's stands for this.
    game_over_answered = static_cast<int>(screen::CloseReason::none),
    window_closed = static_cast<int>(screen::CloseReason::closed_by_player),
    interrupted = static_cast<int>(screen::CloseReason::interrupted),
    hung_up = static_cast<int>(screen::CloseReason::hung_up),
    terminal_lost = static_cast<int>(screen::CloseReason::terminal_lost),
    terminated = static_cast<int>(screen::CloseReason::terminated),
    display_lost = static_cast<int>(screen::CloseReason::display_lost),
    taken_over = static_cast<int>(screen::CloseReason::taken_over),
};

// The ending the screen's end stands for: a front end's close, or none for an answered prompt.
constexpr GameEnding ending_of(screen::CloseReason reason) {
    return static_cast<GameEnding>(reason);
}

enum class KeptOrForgotten { kept, forgotten };

// The one table: a game the player ended is forgotten; a game stopped from outside is kept.
KeptOrForgotten fate_of(GameEnding ending);

// A name for messages and test output.
std::string_view name_of(GameEnding ending);

// Settles the game: forgotten, the keeper forgets it; kept, the keeper already holds it as it
// stood at its latest turn (it is told the game at the top of every turn), so nothing is done.
void settle_game(GameEnding ending, GameKeeper& keeper);

// Raised by a command that ends the game itself (the farewell, the victory), before its last
// screen shows: the game is settled as `ending` first, so that a kill on that screen does not
// bring it back, and however that screen ends, the game ended so.
struct EndRaised {
    GameEnding ending;
    void (*last_screen)(screen::CharScreen& screen);
};

}  // namespace deepvaults
