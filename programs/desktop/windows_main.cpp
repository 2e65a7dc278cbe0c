// The desktop game on Windows: a FreeGLUT window, cross-built with MinGW (the `windows` preset).
// A GUI program, so no console opens when it starts from Explorer; started from a console, it
// writes there (--help, --version, what the keeper says).
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontends/window/window_front_end.h"
#include "game/play.h"
#include "keeper/file_keeper.h"
#include "keeper/windows_text.h"
#include "programs/console_watch.h"
#include "programs/desktop/desktop_program.h"
#include "programs/keeper_options.h"
#include "programs/program_end.h"
#include "programs/program_options.h"
#include "screen/real_clock.h"

namespace {

// A GUI program's output goes nowhere unless its starter redirected it: it goes to the console
// of the shell the game was started from, if there is one.
void write_to_starting_console() {
    const auto redirected = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
               GetFileType(handle) != FILE_TYPE_UNKNOWN;
    };
    const bool output_redirected = redirected(STD_OUTPUT_HANDLE);
    const bool errors_redirected = redirected(STD_ERROR_HANDLE);
    if (output_redirected && errors_redirected) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!output_redirected && std::freopen("CONOUT$", "w", stdout) != nullptr) {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    }
    if (!errors_redirected && std::freopen("CONOUT$", "w", stderr) != nullptr) {
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
}

// The command line as UTF-8, so that a --state-dir of any name reaches the keeper whole (the C
// library's own argv is in the ANSI code page).
std::vector<std::string> utf8_arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide != nullptr && i < count; ++i)
        arguments.push_back(keeper::windows_text::utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

}  // namespace

int main() {
    write_to_starting_console();
    const std::vector<std::string> arguments = utf8_arguments();
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    programs::CommandLine command_line;
    if (const auto status = programs::answer_command_line(programs::kWindowsDesktopProgram,
                                                          static_cast<int>(arguments.size()),
                                                          argv.data(), command_line)) {
        std::fflush(nullptr);
        return *status;
    }
    // Ctrl+C in the console the game was started from, and that console closing. A log-off or
    // a shutdown reaches the window instead: it ends the game as terminated, and the window
    // does not answer until the game is kept and the program ends.
    programs::ConsoleWatch console;
    deepvaults::GameEnding ending{};
    {
        keeper::FileKeeper keeper(
            programs::state_folder(command_line), programs::new_game_asked(command_line),
            [](const std::string& line) {
                std::fprintf(stderr, "deepvaults: %s.\n", line.c_str());
            },
            {}, false);
        screen::RealClock clock;
        window::WindowFrontEnd window;
        console.start([&window](screen::CloseReason reason) { window.request_close(reason); });
        // However it ends (the window closed, Ctrl+C, the session's end), the game is settled
        // in play_game. The keeper finishes what it writes before the console's handler may
        // return (Windows ends the program once it does), and the handler is done with the
        // window before the window goes.
        ending = deepvaults::play_game(window, clock, keeper);
        keeper.finish();
        console.stop();
    }
    std::fflush(nullptr);
    return programs::exit_status_after(ending);
}
