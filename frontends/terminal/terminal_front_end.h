#pragma once

#include <unistd.h>

#include <string>

#include "frontends/terminal/cp437_unicode.h"
#include "frontends/terminal/curses_terminal.h"
#include "frontends/terminal/echo_timing_log.h"
#include "frontends/terminal/first_close_reason.h"
#include "frontends/terminal/owed_cells.h"
#include "frontends/terminal/terminal_reader.h"
#include "screen/front_end.h"

namespace terminal {

// The terminal front end: the 80x30 cells drawn with ncurses on standard output, keys read
// from standard input and decoded by the game itself (TerminalReader). One thread: `idle` polls the
// terminal once, and ends as soon as a key or a change of size comes; a frame is drawn as soon as
// the game pushes it. Only the rows the frame says changed are put, and ncurses sends only the
// cells of them that changed. The terminal's own cursor sits where the frame says (after the typed
// text while a command is typed), so screen readers and braille displays follow the game.
//
// Smaller than 80x30, the terminal shows one centred line with the size needed and the size it
// claims, while the game goes on underneath; larger, the screen sits at the top left. A game
// reached through deepvaults-ssh says under that line how to reconnect in the line mode, which
// needs only 40 columns. Whatever size the terminal claims (up to 65535x65535), ncurses is told
// at most 80x30, so the game's memory never grows with it; a terminal that claims 0x0 says no
// size, and is taken to fit. A terminal that cannot place its cursor (TERM=dumb) is refused
// with the line mode offered instead.
//
// Each frame reaches the terminal in one write when the terminal reads, so that a screen reader
// never reads half of one. (Screen-reader users have the line mode too: LineModeFrontEnd.) A
// terminal that stops reading never holds the game: the bytes it has not taken wait (see
// CursesTerminal), nothing more is drawn meanwhile, and the newest frame is drawn once they
// went; only that frame and one update's bytes wait, never a queue.
//
// Changes of size (SIGWINCH) and Ctrl+Z (SIGTSTP) are the front end's own: a change is answered
// at once, and Ctrl+Z gives the terminal back before the program stops, as `close` does.
//
// The signals that end the game (Ctrl+C, Ctrl+backslash, SIGHUP, SIGTERM, SIGUSR1) are the
// program's: it tells the front end through `request_close`, as the window is told, and the
// poll under way ends at once. The terminal gone (its input hung up, or a read or a write that
// fails) ends it too, as terminal_lost. `close_requested` gives the first reason, the game ends
// for it at its next wait, and the game's screen gives the terminal back; whether the game is
// kept is the game's to say (a hang-up keeps it, Ctrl+C does not).
// What a terminal too small for the screen is told beside the size it needs.
enum class SmallTerminalHint {
    none,
    reconnect_with_screen_reader,  // behind deepvaults-ssh: "ssh -t HOST screen-reader"
};

class TerminalFrontEnd final : public screen::FrontEnd {
  public:
    explicit TerminalFrontEnd(SmallTerminalHint hint = SmallTerminalHint::none);
    ~TerminalFrontEnd() override;
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    // Takes the terminal over: an error line when it cannot (standard input or output not a
    // terminal, unknown terminal type). Call once, before the game starts.
    std::string start();

    void open(const std::string& title, screen::KeyboardInput& keyboard) override;
    // A terminal has no caption or icon of the game's to show.
    void set_title(const std::string& /*title*/) override {}
    void set_icon(const screen::IconImage& /*icon*/) override {}
    void show(const screen::Frame& frame, screen::FrameWait wait) override;
    void idle(int milliseconds) override;
    // What the terminal has sent so far.
    void take_in_keys() override;
    screen::CloseReason close_requested() const override;
    void request_close(screen::CloseReason reason) override;
    bool idle_ends_at_key() const override { return true; }
    // Gives the terminal back as it was. Safe to call more than once.
    void close() override;

  private:
    // Reads what the terminal sent (up to TerminalReader::kMostInputsPerRead things) into the
    // game's keys.
    void read_terminal();
    // A change of size, Ctrl+Z or a SIGCONT waits to be answered.
    bool signal_to_answer() const;
    void answer_signals();
    void fit_to_terminal();
    // Sends on what the terminal has not taken yet, and then what the game wants shown.
    void send_output();
    // Draws what is owed, unless the terminal has not taken the last update yet.
    void present();
    void show_size_line();
    void draw();

    SmallTerminalHint hint_;
    terminal::CursesTerminal terminal_;
    terminal::TerminalReader reader_{STDIN_FILENO};
    Cp437ToUnicode unicode_;
    EchoTimingLog echo_log_;
    screen::KeyboardInput* keyboard_ = nullptr;
    FirstCloseReason close_reason_;
    bool opened_ = false;
    bool fits_ = false;
    bool layout_changed_ = false;  // the terminal is to be blanked and drawn anew
    // The latest frame, kept to draw it whole again after a change of size, and what of it the
    // terminal does not show yet.
    OwedCells owed_;
    bool cursor_to_place_ = false;
};

}  // namespace terminal
