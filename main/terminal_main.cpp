// The game in a terminal: ncurses on standard input and output, over SSH or with a screen
// reader.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/terminal/terminal_front_end.h"
#include "game/play.h"
#include "main/file_keeper.h"
#include "main/program_options.h"
#include "screen/real_clock.h"

namespace {

constexpr char kScreenReader[] = "--screen-reader";

constexpr deepvaults::ProgramOption kOptions[] = {
    {kScreenReader,
     "redraw the countdown only when its minutes change (every 10 seconds in the last minute), "
     "so that a screen reader does not speak it every second"},
    deepvaults::kNewGameProgramOption,
    deepvaults::kStateDirProgramOption,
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
    const int signal_number = screen::TerminalFrontEnd::ending_signal();
    deepvaults::settle_after_signal(keeper, signal_number);
    for (const std::string& line : said)
        std::fprintf(stderr, "deepvaults-terminal: %s.\n", line.c_str());
    // Asked to stop from outside: the terminal is back as it was, now the signal takes its
    // usual course, so whoever sent it sees the program ended by it.
    if (signal_number == SIGTERM || signal_number == SIGQUIT) {
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
    }
    return 0;
}
