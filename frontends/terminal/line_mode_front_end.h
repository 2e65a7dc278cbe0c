#pragma once

#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <string>

#include "frontends/platform/wall_clock_watch.h"
#include "frontends/terminal/line_mode_text.h"
#include "frontends/terminal/terminal_output.h"
#include "frontends/terminal/terminal_reader.h"
#include "screen/front_end.h"

namespace terminal {

// The terminal's line mode (`--screen-reader`): the game as plain lines of text (see
// LineModeText), for terminal screen readers and braille displays, in any terminal at least
// 40 columns wide, over SSH too. No cell screen and no terminal description: the terminal is
// only put into raw input (keys one by one, no echo, no flow control; decoded as in the cell
// screen, by TerminalReader) and written to in plain lines, each piece in one write, never
// waiting for a terminal that does not read: what it has not taken waits, the oldest lines
// dropped past a bound (TerminalOutput::queue_lines).
//
// The game is the same one: every key goes to it as in the cell screen, Tab included. Tab at
// the prompt, which the game's command reader ignores, also writes the time left, when the game
// takes it: after the echo of every key typed before it.
class LineModeFrontEnd final : public screen::FrontEnd {
  public:
    LineModeFrontEnd() = default;
    ~LineModeFrontEnd() override;
    LineModeFrontEnd(const LineModeFrontEnd&) = delete;
    LineModeFrontEnd& operator=(const LineModeFrontEnd&) = delete;

    // Takes the terminal's input over: an error line when it cannot (standard input or output
    // not a terminal). Call once, before the game starts.
    std::string start();

    void open(const std::string& title, screen::KeyboardInput& keyboard) override;
    void set_title(const std::string& /*title*/) override {}
    void set_icon(const screen::IconImage& /*icon*/) override {}
    // No cell screen: the game's words come through the calls below.
    void show(const screen::Frame& /*frame*/, screen::FrameWait /*wait*/) override {}
    void screen_text(const std::string& words) override;
    void reading_command(bool reading) override;
    void typed_line(const std::string& line) override;
    void time_left(int seconds) override;
    void time_threshold(int minutes_left) override;
    void waiting_for_key(bool screen_asks) override;
    void idle(int milliseconds) override;
    // A key, a signal or the terminal going away ends the idle: the key waits need not poll.
    bool idle_ends_at_key() const override { return true; }
    screen::CloseReason close_requested() const override;
    // Gives the terminal back as it was, the cursor on a line of its own. Safe to call twice.
    void close() override;

  private:
    // Says the time left for each Tab at the prompt the game has taken since.
    void tell_time_for_tabs_taken();
    void set_raw_input();
    int columns() const;
    void write_out(const std::string& text);
    // Reads what the terminal sent (up to a limit) and gives the game its keys.
    void read_terminal();

    LineModeText text_;
    screen::KeyboardInput* keyboard_ = nullptr;
    bool started_ = false;
    termios saved_modes_{};
    terminal::TerminalReader reader_{STDIN_FILENO};
    platform::WallClockWatch clock_watch_;  // ends a long idle when the wall clock is set
    // Tab presses at the prompt the game has not taken yet, by their number in the key-hit
    // queue: each says the time left once the game takes it, after the echo of the keys before.
    std::deque<std::uint32_t> tabs_not_taken_;
    bool reading_ = false;
    terminal::TerminalOutput output_;
    bool input_left_ = false;  // the last read stopped at its limit, not at the end of the input
};

}  // namespace terminal
