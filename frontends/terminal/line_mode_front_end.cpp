#include "frontends/terminal/line_mode_front_end.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "frontends/terminal/terminal_key_table.h"
#include "frontends/terminal/terminal_signals.h"
#include "screen/key_codes.h"

namespace screen {

namespace {

// Enough for any burst of typing or a paste, while a flood still lets the game go on.
constexpr int kMostInputsPerRead = 1024;

// The length of the UTF-8 character that starts with `lead`, or 0 for a byte that starts none.
std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

LineModeFrontEnd::~LineModeFrontEnd() {
    close();
}

std::string LineModeFrontEnd::start() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return "standard input and output must be a terminal";
    if (tcgetattr(STDIN_FILENO, &saved_modes_) != 0) return "the terminal's modes cannot be read";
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
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes_);
}

CloseReason LineModeFrontEnd::close_requested() const {
    return terminal_signals::close_reason();
}

int LineModeFrontEnd::columns() const {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}

void LineModeFrontEnd::write_out(const std::string& text) {
    // One write for the lot, so that a screen reader finds each piece whole; a terminal that
    // takes it in parts gets the rest at once.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // the terminal went away: the game ends at its next wait
        done += static_cast<std::size_t>(written);
    }
}

void LineModeFrontEnd::open(const std::string& /*title*/, KeyboardInput& keyboard) {
    keyboard_ = &keyboard;
    // Keys typed before the game started reach it now, as they would in an open window.
    read_terminal();
}

void LineModeFrontEnd::screen_text(const std::string& words) {
    write_out(text_.screen_text(words, columns()));
}

void LineModeFrontEnd::reading_command(bool reading) {
    write_out(text_.reading_command(reading));
}

void LineModeFrontEnd::typed_line(const std::string& line) {
    write_out(text_.typed_line(line));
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
    // Back from Ctrl+Z: the shell may have put the terminal's modes back.
    if (terminal_signals::take_continued()) set_raw_input();
    // One poll: it ends when the terminal sends something, when a signal comes (Ctrl+C, a
    // hang-up, the return from Ctrl+Z) or when the time is up. The game measures the time
    // itself and idles again for whatever is left. Input left from a flood cut short is read on
    // at once: poll would not see what was taken from the terminal already.
    if (!input_left_) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, milliseconds);  // a negative time: no limit
        if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            terminal_signals::note_terminal_gone();
            return;
        }
        if (ready <= 0) return;
    }
    read_terminal();
}

curses_io::Input LineModeFrontEnd::read_character(int wait_ms) {
    using curses_io::Input;
    for (;;) {
        if (!input_.empty()) {
            const auto lead = static_cast<unsigned char>(input_[0]);
            const std::size_t length = utf8_length(lead);
            if (length == 0) {  // not UTF-8: a byte of no key
                input_.erase(0, 1);
                return {Input::Kind::Ignored, lead, curses_io::SpecialKey::Up};
            }
            if (input_.size() >= length) {
                int code = length == 1 ? lead : lead & (0x7F >> length);
                for (std::size_t at = 1; at < length; ++at)
                    code = (code << 6) | (static_cast<unsigned char>(input_[at]) & 0x3F);
                input_.erase(0, length);
                return {Input::Kind::Character, code, curses_io::SpecialKey::Up};
            }
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, std::max(wait_ms, 0)) <= 0 || (input.revents & POLLIN) == 0) {
            if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
                terminal_signals::note_terminal_gone();
            return {};
        }
        char bytes[256];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
            terminal_signals::note_terminal_gone();
            return {};
        }
        if (count > 0) input_.append(bytes, static_cast<std::size_t>(count));
        wait_ms = 0;
    }
}

void LineModeFrontEnd::read_terminal() {
    input_left_ = true;
    for (int count = 0; count < kMostInputsPerRead; ++count) {
        const curses_io::Input input =
            sequences_.next([this](int wait_ms) { return read_character(wait_ms); });
        if (input.kind == curses_io::Input::Kind::Nothing) {
            input_left_ = false;
            break;
        }
        const KeyEvent press = translate_terminal_key(input);
        if (press.code == 0 || keyboard_ == nullptr) continue;
        // Tab at the prompt: the game ignores it, the player hears the time left.
        if (press.code == key_code::kTab) write_out(text_.time_on_demand());
        keyboard_->deliver(press);
        // A terminal reports presses only: the key is let go at once.
        keyboard_->deliver(KeyEvent{press.code, false, {}});
    }
}

}  // namespace screen
