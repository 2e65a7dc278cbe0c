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

void play_game(GameState& state, screen::CharScreen& screen, GameKeeper& keeper) {
    try {
        if (const std::optional<SavedGame> saved = kept_game(keeper, screen)) {
            enter_saved_game(*saved, state, screen);
        } else {
            start_game(state, screen);
        }
        run_turn_loop(state, screen, keeper);
    } catch (const GameEnded&) {
        throw;  // the farewell or the victory: settled before its screen
    } catch (const screen::ProgramEnd& end) {
        // The game over's prompt answered, or the front end closed the game.
        GameEnded ended;
        ended.reason = end.reason;
        ended.ending = ending_of(end.reason);
        settle_game(ended.ending, keeper);
        throw ended;
    }
}

GameEnding play_game(screen::FrontEnd& front_end, screen::Clock& clock, GameKeeper& keeper) {
    screen::CharScreen screen(front_end, clock);
    GameState state;
    try {
        play_game(state, screen, keeper);
    } catch (const GameEnded& ended) {
        return ended.ending;
    }
}

}  // namespace deepvaults
