#include "frontends/terminal/line_mode_front_end.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "frontends/terminal/terminal_key_table.h"
#include "frontends/terminal/terminal_signals.h"
#include "screen/key_codes.h"

namespace terminal {

LineModeFrontEnd::~LineModeFrontEnd() {
    close();
}

std::string LineModeFrontEnd::start() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return "standard input and output must be a terminal";
    if (tcgetattr(STDIN_FILENO, &saved_modes_) != 0) return "the terminal's modes cannot be read";
    if (!output_.open()) return "the terminal cannot be written to";
    terminal_signals::install();
    started_ = true;
    set_raw_input();
    return {};
}

void LineModeFrontEnd::set_raw_input() {
    termios modes = saved_modes_;
    // Keys one by one without echo; Ctrl+C, Ctrl+\ and Ctrl+Z keep their signals; Ctrl+S and
    // Ctrl+Q are keys, never a frozen screen. Output goes out as written: the lines end in
    // "\r\n" themselves.
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

void LineModeFrontEnd::close() {
    if (!started_) return;
    started_ = false;
    if (!text_.at_line_start()) write_out("\r\n");
    // What waits goes first, for as long as a signal's end allows.
    output_.drain(terminal::kRestoreWait);
    output_.close();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes_);
}

screen::CloseReason LineModeFrontEnd::close_requested() const {
    return terminal_signals::close_reason();
}

int LineModeFrontEnd::columns() const {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}

void LineModeFrontEnd::write_out(const std::string& text) {
    // Each piece in one write when the terminal takes it, so that a screen reader finds it
    // whole; a terminal that does not read gets the newest lines later (TerminalOutput).
    output_.queue_lines(text);
    if (output_.lost()) terminal_signals::note_terminal_gone();
}

void LineModeFrontEnd::open(const std::string& /*title*/, screen::KeyboardInput& keyboard) {
    keyboard_ = &keyboard;
    // Keys typed before the game started reach it now, as they would in an open window.
    read_terminal();
}

void LineModeFrontEnd::screen_text(const std::string& words) {
    write_out(text_.screen_text(words, columns()));
}

void LineModeFrontEnd::reading_command(bool reading) {
    tell_time_for_tabs_taken();
    tabs_not_taken_.clear();  // typed after Enter: the next prompt throws them away
    reading_ = reading;
    write_out(text_.reading_command(reading));
}

void LineModeFrontEnd::typed_line(const std::string& line) {
    tell_time_for_tabs_taken();
    write_out(text_.typed_line(line));
}

void LineModeFrontEnd::tell_time_for_tabs_taken() {
    if (keyboard_ == nullptr) return;
    const std::uint32_t taken = keyboard_->hits().taken_count();
    while (!tabs_not_taken_.empty() &&
           static_cast<std::int32_t>(taken - tabs_not_taken_.front()) > 0) {
        tabs_not_taken_.pop_front();
        write_out(text_.time_on_demand());
    }
}

void LineModeFrontEnd::time_left(int seconds) {
    text_.time_left(seconds);
}

void LineModeFrontEnd::time_threshold(int minutes_left) {
    write_out(text_.time_threshold(minutes_left));
}

void LineModeFrontEnd::waiting_for_key(bool screen_asks) {
    write_out(text_.waiting_for_key(screen_asks));
}

void LineModeFrontEnd::idle(int milliseconds) {
    if (!started_) {
        ::usleep(static_cast<useconds_t>(std::max(milliseconds, 0)) * 1000);
        return;
    }
    tell_time_for_tabs_taken();  // the pass before took a Tab
    // Back from Ctrl+Z: the shell may have put the terminal's modes back.
    if (terminal_signals::take_continued()) set_raw_input();
    // The reader's one poll (TerminalReader::wait), also until the terminal takes what waits
    // for it.
    const auto wake = reader_.wait(milliseconds, output_.pending() ? output_.descriptor() : -1);
    if (wake.gone) return;
    if (wake.output_ready) {
        output_.flush();
        if (output_.lost()) terminal_signals::note_terminal_gone();
    }
    if (!wake.to_read) return;
    read_terminal();
}

void LineModeFrontEnd::read_terminal() {
    reader_.deliver_keys(keyboard_, [this](const screen::KeyEvent& press) {
        // Tab at the prompt: the game ignores it, the player hears the time left, once the game
        // has taken every key typed before it (their echo comes first).
        if (press.code != screen::key_code::kTab) return;
        if (reading_) {
            tabs_not_taken_.push_back(keyboard_->hits().put_count());
        } else {
            write_out(text_.time_on_demand());
        }
    });
}

}  // namespace terminal
