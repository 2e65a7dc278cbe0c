// The game in a terminal: the cell screen with ncurses on standard input and output, or, for a
// screen reader or a braille display, the line mode; over SSH too.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/terminal/line_mode_front_end.h"
#include "frontends/terminal/terminal_front_end.h"
#include "frontends/terminal/terminal_signals.h"
#include "game/play.h"
#include "main/file_keeper.h"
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
    deepvaults::kNewGameProgramOption,
    deepvaults::kStateDirProgramOption,
};

constexpr deepvaults::ProgramDescription kProgram = {
    "deepvaults-terminal", "Deepvaults Of Morrowgrim, a real-time text adventure, in a terminal.",
    kOptions};

// Plays one game on `terminal`, once it has taken the terminal over, with the game kept in
// the state folder when it is stopped from outside.
template <typename Terminal>
int play_on(Terminal& terminal, const deepvaults::CommandLine& command_line) {
    if (const std::string problem = terminal.start(); !problem.empty()) {
        std::fprintf(stderr, "deepvaults-terminal: %s.\n", problem.c_str());
        return 1;
    }
    // Standard error is the terminal the game is drawn on: what the keeper has to say waits
    // until the terminal is given back.
    std::vector<std::string> said;
    deepvaults::FileKeeper keeper(deepvaults::state_folder(command_line),
                                  command_line.has(deepvaults::kNewGameOption),
                                  [&](const std::string& line) { said.push_back(line); });
    screen::RealClock clock;
    deepvaults::play_game(terminal, clock, keeper);
    // The game has ended, and its screen has given the terminal back: kept if it was stopped
    // from outside, forgotten if the player ended it with Ctrl+C or Ctrl+backslash.
    terminal.close();
    deepvaults::settle_after_signal(keeper, screen::terminal_signals::ending_signal());
    for (const std::string& line : said)
        std::fprintf(stderr, "deepvaults-terminal: %s.\n", line.c_str());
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
        status = play_on(terminal, command_line);
    } else {
        screen::TerminalFrontEnd terminal;
        status = play_on(terminal, command_line);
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
