#include "game/play.h"

#include <optional>
#include <string>

#include "game/game_keeper.h"
#include "game/resume.h"
#include "game/start_up.h"
#include "game/turn_loop.h"
#include "screen/char_screen.h"
#include "world/game_state.h"
#include "world/saved_game.h"

namespace deepvaults {

GameEnding play_game(GameState& state, screen::CharScreen& screen, GameKeeper& keeper) {
    try {
        if (const std::optional<SavedGame> saved = kept_game(keeper, screen)) {
            enter_saved_game(*saved, state, screen);
        } else {
            start_game(state, screen);
        }
        run_turn_loop(state, screen, keeper);
    } catch (const EndRaised& raised) {
        // The farewell or the victory: settled before its screen, which ends the game however
        // it ends.
        settle_game(raised.ending, keeper);
        try {
            raised.last_screen(screen);
        } catch (const screen::ProgramEnd&) {
        }
        return raised.ending;
    } catch (const screen::ProgramEnd& end) {
        // The game over's prompt answered, or the front end closed the game.
        const GameEnding ending = ending_of(end.reason);
        settle_game(ending, keeper);
        return ending;
    }
}

GameEnding play_game(screen::FrontEnd& front_end, screen::Clock& clock, GameKeeper& keeper) {
    screen::CharScreen screen(front_end, clock);
    GameState state;
    return play_game(state, screen, keeper);
}

}  // namespace deepvaults
