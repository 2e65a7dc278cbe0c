// The desktop game: a FreeGLUT window on X11.
#include <cstdio>

#include "frontends/window/window_front_end.h"
#include "game/game_keeper.h"
#include "game/play.h"
#include "main/program_options.h"
#include "screen/real_clock.h"

namespace {

constexpr deepvaults::ProgramDescription kProgram = {
    "deepvaults", "Deepvaults Of Morrowgrim, a real-time text adventure, in a desktop window.", {}};

}  // namespace

int main(int argc, char** argv) {
    deepvaults::CommandLine command_line;
    if (const auto status = deepvaults::answer_command_line(kProgram, argc, argv, command_line))
        return *status;
    if (!screen::WindowFrontEnd::display_available()) {
        std::fputs(
            "Deepvaults Of Morrowgrim needs a graphical display: no X display could be opened "
            "(is DISPLAY set?).\n",
            stderr);
        return 1;
    }
    screen::RealClock clock;
    screen::WindowFrontEnd window;
    deepvaults::KeepNothing keeper;
    deepvaults::play_game(window, clock, keeper);
    return 0;
}
