// The desktop game: a FreeGLUT window on X11.
#include <cstdio>
#include <string>

#include "frontends/window/window_front_end.h"
#include "game/play.h"
#include "keeper/file_keeper.h"
#include "programs/desktop/desktop_program.h"
#include "programs/keeper_options.h"
#include "programs/program_end.h"
#include "programs/program_options.h"
#include "programs/signal_watch.h"
#include "screen/real_clock.h"

int main(int argc, char** argv) {
    programs::CommandLine command_line;
    if (const auto status =
            programs::answer_command_line(programs::kDesktopProgram, argc, argv, command_line))
        return *status;
    // Before any thread starts (X and GL may start their own), so that none but the watching
    // one takes the ending signals. Each ends the game at its next wait, for its own reason
    // (programs/program_end.h): SIGTERM and SIGHUP (a logout, a `kill`) keep it; SIGINT and
    // SIGQUIT, typed by the player in the terminal the game was started from, end it like
    // closing the window. SIGUSR1, a newer start taking the state folder over, keeps it too.
    programs::SignalWatch signals;
    if (!window::WindowFrontEnd::display_available()) {
        std::fputs(
            "Deepvaults Of Morrowgrim needs a graphical display: no X display could be opened "
            "(is DISPLAY set?).\n",
            stderr);
        return 1;
    }
    deepvaults::GameEnding ending{};
    {
        keeper::FileKeeper keeper(
            programs::state_folder(command_line), programs::new_game_asked(command_line),
            [](const std::string& line) {
                std::fprintf(stderr, "deepvaults: %s.\n", line.c_str());
            },
            {}, command_line.has(programs::kTakeoverOption));
        screen::RealClock clock;
        window::WindowFrontEnd window;
        signals.start(window);
        // However it ends (the window closed, a signal, the display lost), the game is settled
        // in play_game; the keeper then finishes what it writes as it goes out of scope.
        ending = deepvaults::play_game(window, clock, keeper);
        signals.stop();
    }
    if (ending == deepvaults::GameEnding::taken_over)
        std::fputs("deepvaults: this game was taken over by a newer start.\n", stderr);
    return programs::exit_status_after(ending, signals.caught());
}
