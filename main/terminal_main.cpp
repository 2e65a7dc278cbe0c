// The game in a terminal: ncurses on standard input and output, over SSH or with a screen
// reader.
#include <csignal>
#include <cstdio>
#include <string>

#include "frontends/terminal/terminal_front_end.h"
#include "game/game_keeper.h"
#include "game/play.h"
#include "main/program_options.h"
#include "screen/real_clock.h"

namespace {

constexpr char kScreenReader[] = "--screen-reader";

constexpr deepvaults::ProgramOption kOptions[] = {
    {kScreenReader,
     "redraw the countdown only when its minutes change (every 10 seconds in the last minute), "
     "so that a screen reader does not speak it every second"},
};

constexpr deepvaults::ProgramDescription kProgram = {
    "deepvaults-terminal", "Deepvaults Of Morrowgrim, a real-time text adventure, in a terminal.",
    kOptions};

}  // namespace

int main(int argc, char** argv) {
    deepvaults::CommandLine command_line;
    if (const auto status = deepvaults::answer_command_line(kProgram, argc, argv, command_line))
        return *status;
    screen::TerminalFrontEnd terminal;
    terminal.set_screen_reader_mode(command_line.has(kScreenReader));
    if (const std::string problem = terminal.start(); !problem.empty()) {
        std::fprintf(stderr, "deepvaults-terminal: %s.\n", problem.c_str());
        return 1;
    }
    screen::RealClock clock;
    deepvaults::KeepNothing keeper;
    deepvaults::play_game(terminal, clock, keeper);
    terminal.close();
    // Asked to stop from outside: the terminal is back as it was, now the signal takes its
    // usual course, so whoever sent it sees the program ended by it.
    if (const int signal_number = screen::TerminalFrontEnd::ending_signal();
        signal_number == SIGTERM || signal_number == SIGQUIT) {
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
    }
    return 0;
}
