#pragma once

// One way out: every way a game can end, and the one table that says whether the game is kept
// to go on with at the next start or forgotten. Every ending passes through `settle_game`.
#include <string_view>
#include <utility>

#include "screen/char_screen.h"
#include "screen/front_end.h"

namespace deepvaults {

class GameKeeper;

enum class GameEnding {
    farewell,            // the player's END (QUIT, EXIT, Q)
    victory,             // the orb used at the altar
    game_over_answered,  // the time ran out and the player answered the end prompt
    interrupted,         // Ctrl+C, Ctrl+backslash
    window_closed,       // the window's close box, Alt+F4
    hung_up,             // SIGHUP: the terminal, the connection or the session went away
    terminal_lost,       // the terminal's input hung up or failed
    terminated,          // SIGTERM: a `kill`, a logout, a shutdown
    display_lost,        // the X display went away under the window
    taken_over,          // SIGUSR1: a newer start (a reconnect) asked for the kept game
};

enum class KeptOrForgotten { kept, forgotten };

// The one table: a game the player ended is forgotten; a game stopped from outside is kept.
KeptOrForgotten fate_of(GameEnding ending);

// The ending a front end's close stands for. CloseReason::none is an end prompt answered: the
// farewell and the victory settle before their screens, so only the game over's reaches here.
GameEnding ending_of(screen::CloseReason reason);

// A name for messages and test output.
std::string_view name_of(GameEnding ending);

// Settles the game: forgotten, the keeper forgets it; kept, the keeper already holds it as it
// stood at its latest turn (it is told the game at the top of every turn), so nothing is done.
void settle_game(GameEnding ending, GameKeeper& keeper);

// Thrown once the game has ended and been settled. A screen::ProgramEnd, so that code which
// only needs to know that the program ends catches it as any other.
struct GameEnded : screen::ProgramEnd {
    GameEnding ending = GameEnding::game_over_answered;
};

// The game ends as `ending` before `last_screen` (the farewell, the victory) shows, so that a
// kill on that screen does not bring it back: the first ending settled wins. However the screen
// ends (its prompt answered, a signal, the window closed), it ends as `ending`.
template <typename LastScreen>
[[noreturn]] void end_game(GameEnding ending, GameKeeper& keeper, LastScreen&& last_screen) {
    settle_game(ending, keeper);
    try {
        std::forward<LastScreen>(last_screen)();
    } catch (const screen::ProgramEnd& end) {
        GameEnded ended;
        ended.reason = end.reason;
        ended.ending = ending;
        throw ended;
    }
    throw GameEnded{{}, ending};  // a last screen always ends the program; never reached
}

}  // namespace deepvaults
