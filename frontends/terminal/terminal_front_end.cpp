#include "frontends/terminal/terminal_front_end.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "frontends/terminal/terminal_key_table.h"

namespace screen {

namespace {

constexpr auto kInputCheckPeriod = std::chrono::milliseconds(32);
// Enough for any burst of typing or a paste, while a flood still lets frames through.
constexpr int kMostInputsPerRead = 1024;

volatile std::sig_atomic_t g_ending_signal = 0;

extern "C" void note_ending_signal(int signal_number) {
    if (g_ending_signal == 0) g_ending_signal = signal_number;
}

// Installed before ncurses starts, which then leaves these signals alone. No SA_RESTART: the
// signal cuts the terminal's poll short, so the game ends at once.
void install_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = note_ending_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGHUP, SIGTERM, SIGQUIT})
        sigaction(signal_number, &action, nullptr);
    // A terminal that went away fails the write (EIO or EPIPE); it never kills the program.
    std::signal(SIGPIPE, SIG_IGN);
}

std::string size_line(int columns, int rows) {
    const std::string has = std::to_string(columns) + "x" + std::to_string(rows);
    const std::string needs = std::to_string(kColumns) + "x" + std::to_string(kRows);
    std::string line = "This game needs a terminal of at least " + needs + "; this one is " + has;
    if (static_cast<int>(line.size()) > columns) line = "need " + needs + ", have " + has;
    if (static_cast<int>(line.size()) > columns) line.resize(static_cast<std::size_t>(columns));
    return line;
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd() = default;

TerminalFrontEnd::~TerminalFrontEnd() {
    close();
}

std::string TerminalFrontEnd::start() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return "standard input and output must be a terminal";
    install_signal_handlers();
    return terminal_.start();
}

int TerminalFrontEnd::ending_signal() {
    return g_ending_signal;
}

bool TerminalFrontEnd::close_requested() const {
    return g_ending_signal != 0;
}

void TerminalFrontEnd::open(const std::string& /*title*/, KeyboardInput& keyboard) {
    keyboard_ = &keyboard;
    opened_ = true;
    fit_to_terminal();
    // Keys typed before the game started reach it now, before it draws anything, as they
    // would in a window that was already open.
    read_terminal();
    next_input_check_ = std::chrono::steady_clock::now();
}

void TerminalFrontEnd::show(const Frame& frame, bool /*wait_until_shown*/) {
    // Drawn at once, so the frame is always on screen when this returns.
    *wanted_ = frame;
    anything_wanted_ = true;
    draw();
}

void TerminalFrontEnd::idle(int milliseconds) {
    if (!opened_ || !terminal_.started()) {
        ::usleep(static_cast<useconds_t>(std::max(milliseconds, 0)) * 1000);
        return;
    }
    const Instant until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    bool input_waits = false;
    for (;;) {
        const Instant now = std::chrono::steady_clock::now();
        // Asking ncurses costs a system call or two, and the game idles some 120 times a
        // second: ask when the terminal sent something or a signal came, else every 32 ms or
        // so, which is also how soon a change of size shows (ncurses reports it as input).
        bool keys_arrived = false;
        if (input_waits || now >= next_input_check_) {
            keys_arrived = read_terminal();
            next_input_check_ = now + kInputCheckPeriod;
        }
        if (close_requested()) return;
        // A key cuts the wait short: the game looks at it at once.
        if (keys_arrived || now >= until) return;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        pollfd input{terminal_.input_descriptor(), POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(wait.count()));
        if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            g_ending_signal = SIGHUP;  // the terminal is gone, whether or not SIGHUP came
            return;
        }
        input_waits = ready > 0 || (ready < 0 && errno == EINTR);
    }
}

void TerminalFrontEnd::close() {
    opened_ = false;
    terminal_.stop();
}

bool TerminalFrontEnd::read_terminal() {
    bool keys_arrived = false;
    for (int count = 0; count < kMostInputsPerRead; ++count) {
        const curses_io::Input input = terminal_.read_input();
        if (input.kind == curses_io::Input::Kind::Nothing) break;
        if (input.kind == curses_io::Input::Kind::Resize) {
            fit_to_terminal();
            continue;
        }
        const KeyEvent press = translate_terminal_key(input);
        if (press.code == 0 || keyboard_ == nullptr) continue;
        echo_log_.key_arrived();
        keyboard_->deliver(press);
        // A terminal reports presses only: the key is let go at once.
        keyboard_->deliver(KeyEvent{press.code, false, {}});
        keys_arrived = true;
    }
    // The terminal is gone (a read failed with EIO): the game ends as on a hang-up, and the
    // poll that would find it readable again and again is never reached.
    if (terminal_.lost() && g_ending_signal == 0) g_ending_signal = SIGHUP;
    return keys_arrived;
}

void TerminalFrontEnd::fit_to_terminal() {
    fits_ = terminal_.rows() >= kRows && terminal_.columns() >= kColumns;
    terminal_.erase_all();
    shown_valid_ = false;
    if (fits_) {
        draw();
    } else {
        show_size_line();
    }
}

void TerminalFrontEnd::show_size_line() {
    const int rows = terminal_.rows();
    const int columns = terminal_.columns();
    const std::string line = size_line(columns, rows);
    const int row = std::max(0, (rows - 1) / 2);
    const int column = std::max(0, (columns - static_cast<int>(line.size())) / 2);
    terminal_.put_plain(row, column, line);
    terminal_.place_cursor(row, std::min(columns - 1, column + static_cast<int>(line.size())));
    terminal_.update();
}

void TerminalFrontEnd::draw() {
    if (!fits_ || !terminal_.started() || !anything_wanted_) return;
    *to_draw_ = *wanted_;
    if (screen_reader_) countdown_hold_.apply(*to_draw_, *shown_, cursor_shown_, shown_valid_);
    const CellPage& cells = to_draw_->cells;
    const CellPosition cursor = to_draw_->cursor;
    std::uint32_t changed_rows = 0;
    wchar_t run[kColumns];
    for (int row = 1; row <= kRows; ++row) {
        int column = 1;
        while (column <= kColumns) {
            const std::size_t first = cell_index(row, column);
            if (shown_valid_ && cells[first] == (*shown_)[first]) {
                ++column;
                continue;
            }
            // A run of changed cells in one pair of colours goes out in one piece.
            const Cell& lead = cells[first];
            int length = 0;
            while (column + length <= kColumns) {
                const std::size_t at = cell_index(row, column + length);
                const Cell& cell = cells[at];
                if (shown_valid_ && cell == (*shown_)[at]) break;
                if (cell.foreground != lead.foreground || cell.background != lead.background) break;
                run[length++] = unicode_[cell.byte];
            }
            terminal_.put(row - 1, column - 1, run, length, lead.foreground, lead.background);
            changed_rows |= 1u << (row - 1);
            column += length;
        }
    }
    if (changed_rows == 0 && cursor == cursor_shown_) return;
    *shown_ = cells;
    shown_valid_ = true;
    cursor_shown_ = cursor;
    terminal_.place_cursor(std::clamp(cursor.row, 1, kRows) - 1,
                           std::clamp(cursor.column, 1, kColumns) - 1);
    terminal_.update();
    if (changed_rows != 0) echo_log_.frame_written(changed_rows);
}

}  // namespace screen
