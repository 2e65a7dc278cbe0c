#include "frontends/terminal/terminal_front_end.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "frontends/terminal/terminal_key_table.h"
#include "frontends/terminal/terminal_signals.h"

namespace screen {

namespace {

// Enough for any burst of typing or a paste, while a flood still lets frames through.
constexpr int kMostInputsPerRead = 1024;

volatile std::sig_atomic_t g_resized = 0;

// ncurses learns of a change of size from its own SIGWINCH handler and reports it as input the
// next time it is read. A change that comes while the game is not waiting in poll would wait
// for the next key, so the handler is wrapped: it notes the signal, then hands it on.
struct sigaction g_curses_resize_action {};
bool g_resize_wrapped = false;

extern "C" void note_resize(int signal_number, siginfo_t* info, void* context) {
    g_resized = 1;
    const struct sigaction& curses = g_curses_resize_action;
    if ((curses.sa_flags & SA_SIGINFO) != 0) {
        if (curses.sa_sigaction != nullptr) curses.sa_sigaction(signal_number, info, context);
    } else if (curses.sa_handler != SIG_DFL && curses.sa_handler != SIG_IGN) {
        curses.sa_handler(signal_number);
    }
}

void wrap_resize_handler() {
    if (g_resize_wrapped || sigaction(SIGWINCH, nullptr, &g_curses_resize_action) != 0) return;
    struct sigaction action = g_curses_resize_action;
    action.sa_flags |= SA_SIGINFO;
    action.sa_sigaction = note_resize;
    g_resize_wrapped = sigaction(SIGWINCH, &action, nullptr) == 0;
}

void unwrap_resize_handler() {
    if (!g_resize_wrapped) return;
    sigaction(SIGWINCH, &g_curses_resize_action, nullptr);
    g_resize_wrapped = false;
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

TerminalFrontEnd::TerminalFrontEnd(SmallTerminalHint hint) : hint_(hint) {}

TerminalFrontEnd::~TerminalFrontEnd() {
    close();
}

std::string TerminalFrontEnd::start() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return "standard input and output must be a terminal";
    terminal_signals::install();  // before ncurses starts, which then leaves them alone
    std::string error = terminal_.start();
    if (!error.empty()) return error;
    unicode_.keep_to_terminal_codeset();
    wrap_resize_handler();
    return {};
}

CloseReason TerminalFrontEnd::close_requested() const {
    return terminal_signals::close_reason();
}

void TerminalFrontEnd::open(const std::string& /*title*/, KeyboardInput& keyboard) {
    keyboard_ = &keyboard;
    opened_ = true;
    fit_to_terminal();
    // Keys typed before the game started reach it now, before it draws anything, as they
    // would in a window that was already open.
    read_terminal();
}

void TerminalFrontEnd::show(const Frame& frame, FrameWait /*drawn at once, always*/) {
    // Drawn at once, so the frame is always on screen when this returns.
    if (frame.changed_rows == 0 && anything_wanted_ && frame.cursor == wanted_->cursor) return;
    *wanted_ = frame;
    rows_to_put_ |= anything_wanted_ ? frame.changed_rows : kAllRows;
    cursor_to_place_ = true;
    anything_wanted_ = true;
    draw();
}

void TerminalFrontEnd::idle(int milliseconds) {
    if (!opened_ || !terminal_.started()) {
        ::usleep(static_cast<useconds_t>(std::max(milliseconds, 0)) * 1000);
        return;
    }
    // One poll: it ends when the terminal sends something, when a signal comes (a change of
    // size, Ctrl+C) or when the time is up. The game measures the time itself and idles again
    // for whatever is left. ncurses is asked only when there is something to read: asking costs
    // system calls of its own.
    if (!input_left_ && g_resized == 0) {
        pollfd input{terminal_.input_descriptor(), POLLIN, 0};
        const int ready = ::poll(&input, 1, milliseconds);  // a negative time: no limit
        if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            terminal_signals::note_terminal_gone();  // whether or not SIGHUP came
            return;
        }
        if (ready == 0 || (ready < 0 && errno != EINTR) || close_requested() != CloseReason::none)
            return;
    }
    g_resized = 0;
    read_terminal();
}

void TerminalFrontEnd::close() {
    opened_ = false;
    unwrap_resize_handler();
    terminal_.stop();
}

void TerminalFrontEnd::read_terminal() {
    input_left_ = true;
    for (int count = 0; count < kMostInputsPerRead; ++count) {
        const curses_io::Input input = terminal_.read_input();
        if (input.kind == curses_io::Input::Kind::Nothing) {
            input_left_ = false;
            break;
        }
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
    }
    // The terminal is gone (a read failed with EIO): the game ends as on a hang-up, and the
    // poll that would find it readable again and again is never reached.
    if (terminal_.lost()) terminal_signals::note_terminal_gone();
}

void TerminalFrontEnd::fit_to_terminal() {
    fits_ = terminal_.rows() >= kRows && terminal_.columns() >= kColumns;
    terminal_.erase_all();
    rows_to_put_ = kAllRows;
    cursor_to_place_ = true;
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
    if (hint_ == SmallTerminalHint::reconnect_with_screen_reader && row + 2 < rows) {
        std::string hint = "Or reconnect with: ssh -t HOST screen-reader (40 columns)";
        if (static_cast<int>(hint.size()) > columns) hint.resize(static_cast<std::size_t>(columns));
        terminal_.put_plain(row + 2, std::max(0, (columns - static_cast<int>(hint.size())) / 2),
                            hint);
    }
    terminal_.place_cursor(row, std::min(columns - 1, column + static_cast<int>(line.size())));
    terminal_.update();
}

void TerminalFrontEnd::draw() {
    if (!fits_ || !terminal_.started() || !anything_wanted_) return;
    if (rows_to_put_ == 0 && !cursor_to_place_) return;
    const CellPage& cells = wanted_->cells;
    wchar_t run[kColumns];
    for (int row = 1; row <= kRows; ++row) {
        if (((rows_to_put_ >> (row - 1)) & 1u) == 0) continue;
        int column = 1;
        while (column <= kColumns) {
            // A run of cells in one pair of colours goes out in one piece.
            const Cell& lead = cells[cell_index(row, column)];
            int length = 0;
            while (column + length <= kColumns) {
                const Cell& cell = cells[cell_index(row, column + length)];
                if (cell.foreground != lead.foreground || cell.background != lead.background) break;
                run[length++] = unicode_[cell.byte];
            }
            terminal_.put(row - 1, column - 1, run, length, lead.foreground, lead.background);
            column += length;
        }
    }
    const std::uint32_t rows_put = rows_to_put_;
    rows_to_put_ = 0;
    cursor_to_place_ = false;
    const CellPosition cursor = wanted_->cursor;
    terminal_.place_cursor(std::clamp(cursor.row, 1, kRows) - 1,
                           std::clamp(cursor.column, 1, kColumns) - 1);
    terminal_.update();
    if (rows_put != 0) echo_log_.frame_written(rows_put);
}

}  // namespace screen
