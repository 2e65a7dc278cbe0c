// The game in a terminal: the cell screen with ncurses on standard input and output, or, for a
// screen reader or a braille display, the line mode; over SSH too.
#include <csignal>
#include <cstdio>
#include <string>

#include "frontends/terminal/line_mode_front_end.h"
#include "frontends/terminal/terminal_front_end.h"
#include "frontends/terminal/terminal_signals.h"
#include "game/game_keeper.h"
#include "game/play.h"
#include "main/program_options.h"
#include "screen/real_clock.h"

namespace {

constexpr char kScreenReader[] = "--screen-reader";

constexpr deepvaults::ProgramOption kOptions[] = {
    {kScreenReader,
     "line mode, for screen readers and braille displays: each screen's words written once as "
     "plain lines, without bars, frames or the compass; the typed command on a \"> \" line; the "
     "time left as a line at 90, 60, 30, 15, 10, 5, 2 and 1 minutes left, and whenever Tab is "
     "pressed at the prompt; nothing written while you think. Any terminal at least 40 columns "
     "wide"},
};

constexpr deepvaults::ProgramDescription kProgram = {
    "deepvaults-terminal", "Deepvaults Of Morrowgrim, a real-time text adventure, in a terminal.",
    kOptions};

// Plays one game on `terminal`, once it has taken the terminal over.
template <typename Terminal>
int play_on(Terminal& terminal) {
    if (const std::string problem = terminal.start(); !problem.empty()) {
        std::fprintf(stderr, "deepvaults-terminal: %s.\n", problem.c_str());
        return 1;
    }
    screen::RealClock clock;
    deepvaults::KeepNothing keeper;
    deepvaults::play_game(terminal, clock, keeper);
    terminal.close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    deepvaults::CommandLine command_line;
    if (const auto status = deepvaults::answer_command_line(kProgram, argc, argv, command_line))
        return *status;
    int status = 0;
    if (command_line.has(kScreenReader)) {
        screen::LineModeFrontEnd terminal;
        status = play_on(terminal);
    } else {
        screen::TerminalFrontEnd terminal;
        status = play_on(terminal);
    }
    // Asked to stop from outside: the terminal is back as it was, now the signal takes its
    // usual course, so whoever sent it sees the program ended by it.
    if (const int signal_number = screen::terminal_signals::ending_signal();
        signal_number == SIGTERM || signal_number == SIGQUIT) {
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
    }
    return status;
}
