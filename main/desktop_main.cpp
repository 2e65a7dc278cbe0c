// The desktop game: a FreeGLUT window on X11.
#include <csignal>
#include <cstdio>
#include <string>

#include "frontends/window/window_front_end.h"
#include "game/play.h"
#include "main/file_keeper.h"
#include "main/program_options.h"
#include "main/signal_watch.h"
#include "screen/real_clock.h"

namespace {

constexpr deepvaults::ProgramOption kOptions[] = {
    deepvaults::kNewGameProgramOption,
    deepvaults::kStateDirProgramOption,
};

constexpr deepvaults::ProgramDescription kProgram = {
    "deepvaults", "Deepvaults Of Morrowgrim, a real-time text adventure, in a desktop window.",
    kOptions};

}  // namespace

int main(int argc, char** argv) {
    deepvaults::CommandLine command_line;
    if (const auto status = deepvaults::answer_command_line(kProgram, argc, argv, command_line))
        return *status;
    // Before any thread starts (X and GL may start their own), so that none but the watching
    // one takes these signals. SIGTERM and SIGHUP (a logout, a `kill`) keep the game; SIGINT
    // and SIGQUIT, typed by the player in the terminal the game was started from, end it like
    // closing the window.
    deepvaults::SignalWatch signals({SIGTERM, SIGHUP, SIGINT, SIGQUIT});
    if (!screen::WindowFrontEnd::display_available()) {
        std::fputs(
            "Deepvaults Of Morrowgrim needs a graphical display: no X display could be opened "
            "(is DISPLAY set?).\n",
            stderr);
        return 1;
    }
    deepvaults::FileKeeper keeper(
        deepvaults::state_folder(command_line), command_line.has(deepvaults::kNewGameOption),
        [](const std::string& line) { std::fprintf(stderr, "deepvaults: %s.\n", line.c_str()); });
    screen::RealClock clock;
    screen::WindowFrontEnd window;
    window.when_closed([&keeper] { keeper.forget(); });
    window.when_display_lost([&keeper] { keeper.write_kept(); });
    signals.start([&window](int) { window.request_close(); });
    deepvaults::play_game(window, clock, keeper);
    signals.stop();
    const int signal_number = signals.caught();
    deepvaults::settle_after_signal(keeper, signal_number);
    if (signal_number != 0 && signal_number != SIGHUP)
        deepvaults::SignalWatch::end_by(signal_number);
    return 0;
}
