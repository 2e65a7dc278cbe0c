#pragma once

// The signals that end a game in a terminal, shared by the cell screen and the line mode.
// Ctrl+C (SIGINT), a closed terminal (SIGHUP), SIGTERM and SIGQUIT (Ctrl+backslash) end the
// game like closing the window: the handler only notes the signal, the game ends at its next
// wait, and the entry point gives the terminal back before it passes SIGTERM and SIGQUIT on.
namespace screen::terminal_signals {

// Installs the handlers (no SA_RESTART: the signal cuts a wait for input short) and ignores
// SIGPIPE, so that a terminal that went away fails a write instead of killing the program.
void install();

// The signal that ended the game, or 0.
int ending_signal();

// The terminal hung up without a signal (its input reports POLLHUP or end of file): the game
// ends as with SIGHUP.
void note_terminal_gone();

// True once after each SIGCONT: the program was stopped (Ctrl+Z) and the shell may have set
// the terminal's modes back in between.
bool take_continued();

}  // namespace screen::terminal_signals
