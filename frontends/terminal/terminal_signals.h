#pragma once

// The signals a terminal answers itself, shared by the cell screen and the line mode: SIGCONT,
// after which the shell may have set the terminal's modes back, and the pipe that wakes the
// terminal's poll, which the cell screen's SIGWINCH and SIGTSTP (terminal_front_end.cpp) and a
// close request ring too. The signals that end the game are the program's
// (programs/signal_watch.h): it tells the front end through `request_close`.
namespace terminal::terminal_signals {

// Installs the SIGCONT handler (no SA_RESTART: the signal cuts a wait for input short), makes
// the wake pipe, and ignores SIGPIPE, so that a terminal that went away fails a write instead
// of killing the program.
void install();

// True once after each SIGCONT: the program was stopped (Ctrl+Z) and the shell may have set
// the terminal's modes back in between.
bool take_continued();

// Readable once something the front ends answer came (SIGCONT, SIGWINCH, SIGTSTP, a close
// request): polled with the terminal, it ends an idle without a limit even when it came just
// before the poll began. -1 before `install`.
int signal_descriptor();
// Rings it: from every such handler (async-signal-safe), and from any thread. `take_signal_wakes`
// empties it after the poll.
void wake_from_handler();
void take_signal_wakes();

}  // namespace terminal::terminal_signals
