#include "game/resume.h"

#include <string>

#include "game/start_up.h"
#include "screen/char_screen.h"
#include "world/game_state.h"
#include "world/saved_game.h"

namespace deepvaults {

void enter_saved_game(const SavedGame& saved, GameState& state, screen::CharScreen& screen) {
    open_game_screen(screen);
    restore_game_state(saved, state);
}

void tell_resume_state(const GameState& state, screen::CharScreen& screen) {
    screen.tell({screen::Notice::Kind::resume_state, to_text(saved_game_of(state))});
}

void tell_game_ended(screen::CharScreen& screen) {
    screen.tell({screen::Notice::Kind::resume_state, {}});
}

}  // namespace deepvaults
