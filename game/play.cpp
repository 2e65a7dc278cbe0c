#include "game/play.h"

#include "game/start_up.h"
#include "game/turn_loop.h"
#include "screen/char_screen.h"
#include "world/game_state.h"

namespace deepvaults {

int play_game(screen::FrontEnd& front_end, screen::Clock& clock) {
    screen::CharScreen screen(front_end, clock);
    GameState state;
    try {
        start_game(state, screen);
        run_turn_loop(state, screen);
    } catch (const screen::ProgramEnd& end) {
        return end.exit_status;
    }
}

}  // namespace deepvaults
