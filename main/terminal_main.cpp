// The game in a terminal: ncurses on standard input and output, over SSH or with a screen
// reader.
#include <csignal>
#include <cstdio>
#include <string>

#include "game/play.h"
#include "screen/real_clock.h"
#include "frontends/terminal/terminal_front_end.h"

int main() {
    screen::TerminalFrontEnd terminal;
    if (const std::string problem = terminal.start(); !problem.empty()) {
        std::fprintf(stderr, "deepvaults-terminal: %s.\n", problem.c_str());
        return 1;
    }
    screen::RealClock clock;
    const int status = deepvaults::play_game(terminal, clock);
    terminal.close();
    // Asked to stop from outside: the terminal is back as it was, now the signal takes its
    // usual course, so whoever sent it sees the program ended by it.
    if (const int signal_number = screen::TerminalFrontEnd::ending_signal();
        signal_number == SIGTERM || signal_number == SIGQUIT) {
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
    }
    return status;
}
