/*
 * Converts between the running state and its saved form, in both directions; the keeper receives
 * only text.
 */
#include "game/resume.h"

#include "game/game_keeper.h"
#include "game/start_up.h"
#include "world/game_state.h"
#include "world/saved_game.h"

namespace deepvaults {

void enter_saved_game(const SavedGame& saved, GameState& state, screen::CharScreen& screen) {
    open_game_screen(screen);
    restore_game_state(saved, state);
}

void keep_game(const GameState& state, GameKeeper& keeper) {
    keeper.keep(to_text(saved_game_of(state)));
}

}  // namespace deepvaults
