#pragma once

// The signals that end a game in a terminal, shared by the cell screen and the line mode. Each
// ends the game for its reason (screen::CloseReason): Ctrl+C (SIGINT) and Ctrl+backslash (SIGQUIT)
// are the player's, SIGHUP a closed terminal, SIGTERM a `kill`, SIGUSR1 a newer start of the game
// taking its state folder over (keeper/file_keeper.h); the handler only notes the signal, the game
// ends at its next wait, and the entry point gives the terminal back before it passes the signal
// on. The desktop program takes the same signals on a thread of its own (programs/signal_watch.h)
// and gives them the same reasons; a test holds the two tables together.
#include "screen/front_end.h"

namespace terminal::terminal_signals {

// Installs the handlers (no SA_RESTART: the signal cuts a wait for input short) and ignores
// SIGPIPE, so that a terminal that went away fails a write instead of killing the program.
void install();

// Why the game is to end: the first ending signal's reason or the terminal lost, whichever came
// first; screen::CloseReason::none before either.
screen::CloseReason close_reason();

// The reason a signal gives, or none for a signal that does not end the game.
screen::CloseReason close_reason_of(int signal_number);

// The first ending signal that came, or 0.
int ending_signal();

// The terminal is gone without a signal (its input reports POLLHUP or end of file, or a read
// failed with EIO): the game ends as terminal_lost, unless a signal came first.
void note_terminal_gone();

// True once after each SIGCONT: the program was stopped (Ctrl+Z) and the shell may have set
// the terminal's modes back in between.
bool take_continued();

// Readable once a signal the front ends answer came (these, SIGWINCH, SIGTSTP): polled with the
// terminal, it ends an idle without a limit even when the signal came just before the poll
// began. -1 before `install`.
int signal_descriptor();
// Called by every such handler (async-signal-safe); `take_signal_wakes` empties it after the
// poll.
void wake_from_handler();
void take_signal_wakes();

}  // namespace terminal::terminal_signals
