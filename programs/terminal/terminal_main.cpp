// The game in a terminal: the cell screen with ncurses on standard input and output, or, for a
// screen reader or a braille display, the line mode; over SSH too.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontends/terminal/line_mode_front_end.h"
#include "frontends/terminal/terminal_front_end.h"
#include "frontends/terminal/terminal_output.h"
#include "game/play.h"
#include "keeper/file_keeper.h"
#include "programs/keeper_options.h"
#include "programs/program_end.h"
#include "programs/program_options.h"
#include "programs/signal_watch.h"
#include "programs/terminal_options.h"
#include "screen/real_clock.h"

namespace {

// Where --new-in-place puts the game it replaces: one, the latest.
constexpr char kReplacedName[] = "game.replaced";

// A terminal that reads at all takes a line or two in this time; the game's end waits for one
// that does not no longer than for the screen's own restoring (terminal::kRestoreWait).
constexpr std::chrono::milliseconds kMessageWait{250};

// Says `lines` on standard error, each as "deepvaults-terminal: LINE.": on a terminal without
// ever waiting long for it (one that does not read would hold the program's end for good).
void say(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "deepvaults-terminal: " + line + ".\n";
    terminal::TerminalOutput terminal;
    if (!terminal.open(2)) {
        std::fputs(text.c_str(), stderr);
        return;
    }
    // The terminal's modes are back: a line break is a new line again.
    terminal.send(text);
    terminal.drain(kMessageWait);
}

// Plays one game on `terminal`, once it has taken the terminal over, with the game kept in
// the state folder when it is stopped from outside. Returns the exit status.
template <typename Terminal>
int play_on(Terminal& terminal, const programs::CommandLine& command_line,
            programs::SignalWatch& signals) {
    // Each ending signal ends the game at its next wait, for its own reason, as in the window.
    signals.start(terminal);
    if (const std::string problem = terminal.start(); !problem.empty()) {
        signals.stop();  // before the terminal goes
        say({problem});
        return 1;
    }
    // Standard error is the terminal the game is drawn on: what the keeper has to say waits
    // until the terminal is given back.
    std::vector<std::string> said;
    deepvaults::GameEnding ending{};
    {
        const bool in_place = command_line.has(programs::kNewInPlaceOption);
        std::unique_ptr<keeper::FileKeeper> file_keeper;
        deepvaults::KeepNothing keep_nothing;
        if (!command_line.has(programs::kNotKeptOption)) {
            file_keeper = std::make_unique<keeper::FileKeeper>(
                programs::state_folder(command_line),
                in_place ? std::string_view{} : programs::new_game_asked(command_line),
                [&](const std::string& line) { said.push_back(line); },
                keeper::FileKeeper::BeforeStep{}, !command_line.has(programs::kNoTakeoverOption));
            // Under the folder's lock, the running game taken over: the kept one steps aside.
            std::error_code error;
            if (in_place && file_keeper->keeping() &&
                std::filesystem::exists(file_keeper->game_path(), error))
                std::filesystem::rename(file_keeper->game_path(),
                                        file_keeper->folder() + "/" + kReplacedName, error);
            if (error)
                said.push_back("cannot set the kept game aside (" + error.message() +
                               "): it went on instead of a new one");
        }
        deepvaults::GameKeeper& keeper =
            file_keeper ? static_cast<deepvaults::GameKeeper&>(*file_keeper) : keep_nothing;
        screen::RealClock clock;
        // However it ends (the player, a signal, the terminal gone), the game is settled in
        // play_game; the keeper then finishes what it writes as it goes out of scope.
        ending = deepvaults::play_game(terminal, clock, keeper);
        signals.stop();
    }
    // The game's screen has given the terminal back already.
    terminal.close();
    if (ending == deepvaults::GameEnding::taken_over)
        said.push_back("this game was taken over by a newer connection");
    say(said);
    return programs::exit_status_after(ending, signals.caught());
}

}  // namespace

int main(int argc, char** argv) {
    programs::CommandLine command_line;
    if (const auto status =
            programs::answer_command_line(programs::kTerminalProgram, argc, argv, command_line))
        return *status;
    // Before any thread starts (the keeper's writer), so that none but the watching one takes
    // the ending signals.
    programs::SignalWatch signals;
    if (command_line.has(programs::kScreenReaderOption)) {
        terminal::LineModeFrontEnd terminal;
        return play_on(terminal, command_line, signals);
    }
    terminal::TerminalFrontEnd terminal(
        command_line.has(programs::kViaSshOption)
            ? terminal::SmallTerminalHint::reconnect_with_screen_reader
            : terminal::SmallTerminalHint::none);
    return play_on(terminal, command_line, signals);
}
