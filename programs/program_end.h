#pragma once

// How a program ends, written once for every system: what from outside ends the game, for
// which CloseReason (the signals on POSIX, the console's events on Windows), and how the
// program then ends after each GameEnding. The game decides what is kept (game/game_ending.h);
// this only says what the outside sees.
#include <csignal>

#include "game/game_ending.h"
#include "screen/front_end.h"

namespace programs {

// Windows' console events (CTRL_*_EVENT), by their documented numbers, so that the table needs
// no windows.h and holds on every system (console_watch.cpp checks them against windows.h).
enum ConsoleEvent : unsigned long {
    kConsoleCtrlC = 0,
    kConsoleCtrlBreak = 1,
    kConsoleClosed = 2,
    kConsoleLogoff = 5,
    kConsoleShutdown = 6,
};

// STATUS_CONTROL_C_EXIT: a Windows console program that Ctrl+C ends shows it.
inline constexpr int kControlCExitStatus = static_cast<int>(0xC000013Au);

template <typename Event>
struct ClosingEvent {
    Event event;
    screen::CloseReason reason;
};

#ifndef _WIN32
// SIGINT and SIGQUIT (Ctrl+C, Ctrl+backslash) are typed by the player; SIGHUP is a hang-up,
// SIGTERM a `kill`, a logout or a shutdown, and SIGUSR1 a newer start taking the state folder
// over (keeper/file_keeper.h).
inline constexpr ClosingEvent<int> kEndingSignals[] = {
    {SIGINT, screen::CloseReason::interrupted}, {SIGQUIT, screen::CloseReason::interrupted},
    {SIGHUP, screen::CloseReason::hung_up},     {SIGTERM, screen::CloseReason::terminated},
    {SIGUSR1, screen::CloseReason::taken_over},
};
#endif

// Ctrl+C and Ctrl+Break are typed by the player; the console closed is a terminal gone away;
// a logoff and a shutdown end the session. A window's own program gets the last two at its
// window instead (WM_QUERYENDSESSION, WM_ENDSESSION).
inline constexpr ClosingEvent<unsigned long> kEndingConsoleEvents[] = {
    {kConsoleCtrlC, screen::CloseReason::interrupted},
    {kConsoleCtrlBreak, screen::CloseReason::interrupted},
    {kConsoleClosed, screen::CloseReason::hung_up},
    {kConsoleLogoff, screen::CloseReason::terminated},
    {kConsoleShutdown, screen::CloseReason::terminated},
};

// How the program ends after each ending, once the game is settled and its screen given back.
struct EndingExit {
    deepvaults::GameEnding ending;
    // POSIX: the program ends by a signal instead, so that whoever sent it sees it so (130 for
    // Ctrl+C, 131 for Ctrl+backslash, 143 for SIGTERM): the ending signal that came, else this
    // one. 0: it returns `status`.
    int by_signal;
    // The exit status otherwise, and always on Windows, which ends a program by no signal.
    int status;
};

inline constexpr EndingExit kEndingExits[] = {
    {deepvaults::GameEnding::farewell, 0, 0},
    {deepvaults::GameEnding::victory, 0, 0},
    {deepvaults::GameEnding::game_over_answered, 0, 0},
    {deepvaults::GameEnding::interrupted, SIGINT, kControlCExitStatus},
    {deepvaults::GameEnding::window_closed, 0, 0},
    {deepvaults::GameEnding::hung_up, 0, 0},
    {deepvaults::GameEnding::terminal_lost, 0, 0},
    {deepvaults::GameEnding::terminated, SIGTERM, 0},
    {deepvaults::GameEnding::display_lost, 0, 1},
    {deepvaults::GameEnding::taken_over, 0, 0},
};

#ifndef _WIN32
// The reason a signal ends the game for; none for a signal that does not.
screen::CloseReason close_reason_of_signal(int signal_number);
#endif

// The reason a console event (a CTRL_*_EVENT) ends the game for; none for others.
screen::CloseReason close_reason_of_console_event(unsigned long event);

// The row of kEndingExits for `ending`.
const EndingExit& exit_of(deepvaults::GameEnding ending);

// The program's exit status after a game that ended this way: call it once the game is settled
// and its screen given back, and return what it returns from main. `signal_number` is the
// ending signal that came, or 0. On POSIX an ending by a signal does not return: the program
// ends by that signal's default action.
int exit_status_after(deepvaults::GameEnding ending, int signal_number = 0);

}  // namespace programs
