#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "frontends/terminal/countdown_hold.h"
#include "frontends/terminal/cp437_unicode.h"
#include "frontends/terminal/curses_terminal.h"
#include "frontends/terminal/echo_timing_log.h"
#include "screen/front_end.h"

namespace screen {

// The terminal front end: the 80x30 cells drawn with ncurses on standard output, keys read
// from standard input. One thread: `idle` polls the terminal for keys and changes of size; a
// frame is drawn as soon as the game pushes it. Only cells that changed are sent. The
// terminal's own cursor sits where the frame says (after the typed text while a command is
// typed), so screen readers and braille displays follow the game.
//
// Smaller than 80x30, the terminal shows one centred line with the size needed and the size it
// has, while the game goes on underneath; larger, the screen sits at the top left.
//
// In screen-reader mode (`--screen-reader`) the countdown is written only when its minutes
// change, so that a screen reader, which speaks whatever is written, stays quiet while the
// player thinks (see CountdownHold); everything else is drawn as in the normal mode.
//
// Ctrl+C (SIGINT), a closed terminal (SIGHUP, its input hung up, or a read that fails with EIO),
// SIGTERM and SIGQUIT (Ctrl+backslash) end the game like closing the window: `close_requested`
// turns true, so the game ends at its next wait, at most a few milliseconds later, and the entry
// point restores the terminal. `ending_signal` tells which: a terminal gone counts as SIGHUP.
class TerminalFrontEnd final : public FrontEnd {
  public:
    TerminalFrontEnd();
    ~TerminalFrontEnd() override;
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    // Takes the terminal over: an error line when it cannot (standard input or output not a
    // terminal, unknown terminal type). Call once, before the game starts.
    std::string start();
    // Before `start`.
    void set_screen_reader_mode(bool on) { screen_reader_ = on; }

    void open(const std::string& title, KeyboardInput& keyboard) override;
    // A terminal has no caption or icon of the game's to show.
    void set_title(const std::string& /*title*/) override {}
    void set_icon(const IconImage& /*icon*/) override {}
    void show(const Frame& frame, bool wait_until_shown) override;
    void time_left(int seconds) override { countdown_hold_.time_left(seconds); }
    void idle(int milliseconds) override;
    bool close_requested() const override;
    // Gives the terminal back as it was. Safe to call more than once.
    void close() override;

    // The signal that ended the game, or 0: the entry point passes SIGTERM and SIGQUIT on once
    // the terminal is restored.
    static int ending_signal();

  private:
    using Instant = std::chrono::steady_clock::time_point;

    // Reads everything the terminal sent; returns whether a key went to the game.
    bool read_terminal();
    void fit_to_terminal();
    void show_size_line();
    void draw();

    curses_io::CursesTerminal terminal_;
    Cp437ToUnicode unicode_;
    EchoTimingLog echo_log_;
    KeyboardInput* keyboard_ = nullptr;
    bool screen_reader_ = false;
    CountdownHold countdown_hold_;
    bool opened_ = false;
    bool fits_ = false;
    bool anything_wanted_ = false;
    Instant next_input_check_{};
    // The frame to show, and what the terminal shows of it (valid after a full draw).
    std::unique_ptr<Frame> wanted_ = std::make_unique<Frame>();
    std::unique_ptr<Frame> to_draw_ = std::make_unique<Frame>();
    std::unique_ptr<CellPage> shown_ = std::make_unique<CellPage>();
    bool shown_valid_ = false;
    CellPosition cursor_shown_{0, 0};
};

}  // namespace screen
