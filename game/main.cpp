/*
 * Starts the game in a window and turns the exception that ends it into the process's exit status.
 */
#include <cstdio>

#include "game/game_state.h"
#include "game/start_up.h"
#include "game/turn_loop.h"
#include "screen/char_screen.h"
#include "screen/real_clock.h"
#include "screen/window/glut_backend.h"

int main() {
    // Tested before the window object is built, so that a missing display ends with a readable
    // message and status 1.
    if (!screen::GlutBackend::display_available()) {
        std::fputs(
            "Deepvaults Of Morrowgrim needs a graphical display: no X display could be opened "
            "(is DISPLAY set?).\n",
            stderr);
        return 1;
    }
    screen::RealClock clock;
    screen::GlutBackend window;
    screen::CharScreen screen(window, clock);
    deepvaults::GameState state;
    try {
        deepvaults::start_game(state, screen);
        deepvaults::run_turn_loop(state, screen);
    } catch (const screen::ProgramEnd& end) {
        return end.exit_status;
    }
}
