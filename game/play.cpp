#include "game/play.h"

#include "game/start_up.h"
#include "game/turn_loop.h"
#include "screen/char_screen.h"
#include "world/game_state.h"

namespace deepvaults {

void play_game(GameState& state, screen::CharScreen& screen) {
    start_game(state, screen);
    run_turn_loop(state, screen);
}

int play_game(screen::FrontEnd& front_end, screen::Clock& clock) {
    screen::CharScreen screen(front_end, clock);
    GameState state;
    try {
        play_game(state, screen);
    } catch (const screen::ProgramEnd&) {
        return 0;
    }
}

}  // namespace deepvaults
