#include "game/play.h"

#include "game/resume.h"
#include "game/start_up.h"
#include "game/turn_loop.h"
#include "screen/char_screen.h"
#include "world/game_state.h"

namespace deepvaults {

void play_game(GameState& state, screen::CharScreen& screen, const SavedGame* saved) {
    if (saved != nullptr) {
        enter_saved_game(*saved, state, screen);
    } else {
        start_game(state, screen);
    }
    run_turn_loop(state, screen);
}

int play_game(screen::FrontEnd& front_end, screen::Clock& clock, const SavedGame* saved) {
    screen::CharScreen screen(front_end, clock);
    GameState state;
    try {
        play_game(state, screen, saved);
    } catch (const screen::ProgramEnd&) {
        return 0;
    }
}

}  // namespace deepvaults
