// The desktop game: a FreeGLUT window on X11.
#include <cstdio>

#include "game/play.h"
#include "screen/real_clock.h"
#include "frontends/window/window_front_end.h"

int main() {
    if (!screen::WindowFrontEnd::display_available()) {
        std::fputs(
            "Deepvaults Of Morrowgrim needs a graphical display: no X display could be opened "
            "(is DISPLAY set?).\n",
            stderr);
        return 1;
    }
    screen::RealClock clock;
    screen::WindowFrontEnd window;
    return deepvaults::play_game(window, clock);
}
