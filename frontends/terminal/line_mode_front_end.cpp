#include "frontends/terminal/line_mode_front_end.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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
    // One poll for the whole time (none without a limit): it ends when the terminal sends
    // something, when a signal comes (Ctrl+C, a hang-up, the return from Ctrl+Z), when the wall
    // clock is set or the machine resumes, when the time is up, or when a half-read escape
    // sequence has waited long enough for its rest. The game measures the time itself and
    // idles again for whatever is left. Input left from a flood cut short is read on at once.
    if (!input_left_) {
        // Also until the terminal takes what waits for it.
        pollfd watched[4] = {{STDIN_FILENO, POLLIN, 0},
                             {clock_watch_.descriptor(), POLLIN, 0},
                             {terminal_signals::signal_descriptor(), POLLIN, 0},
                             {output_.descriptor(), POLLOUT, 0}};
        const nfds_t count = output_.pending() ? 4 : 3;
        const int ready = ::poll(watched, count, reader_.wait_ms(milliseconds));
        if (ready > 0 && watched[2].revents != 0) terminal_signals::take_signal_wakes();
        if (ready > 0 && (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            terminal_signals::note_terminal_gone();
            return;
        }
        if (ready > 0 && watched[1].revents != 0) clock_watch_.take();
        if (ready > 0 && count == 4 && watched[3].revents != 0) {
            output_.flush();
            if (output_.lost()) terminal_signals::note_terminal_gone();
        }
        const bool readable = ready > 0 && (watched[0].revents & POLLIN) != 0;
        if (ready < 0 || (!readable && !reader_.holds_anything())) return;
    }
    read_terminal();
}

void LineModeFrontEnd::read_terminal() {
    input_left_ = reader_.read_inputs([this](const terminal::Input& input) {
        screen::KeyEvent press = translate_terminal_key(input);
        if (press.code == 0 || keyboard_ == nullptr) return;
        press.arrived_ms = keyboard_->now_ms();
        // Tab at the prompt: the game ignores it, the player hears the time left, once the game
        // has taken every key typed before it (their echo comes first).
        if (press.code == screen::key_code::kTab) {
            if (reading_) {
                tabs_not_taken_.push_back(keyboard_->hits().put_count());
            } else {
                write_out(text_.time_on_demand());
            }
        }
        keyboard_->deliver(press);
        // A terminal reports presses only: the key is let go at once.
        keyboard_->deliver(screen::KeyEvent{press.code, false, {}, press.arrived_ms});
    });
    if (reader_.lost()) terminal_signals::note_terminal_gone();
}

}  // namespace terminal
