#include "frontends/terminal/terminal_front_end.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "frontends/terminal/encoding_probe.h"
#include "frontends/terminal/terminal_key_table.h"
#include "frontends/terminal/terminal_signals.h"

namespace screen {

namespace {

volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_suspend_asked = 0;

// The front end's own SIGWINCH and SIGTSTP handlers, in place before ncurses starts, so that
// ncurses sets none: its own would resize to whatever size the terminal claims, and give the
// terminal back on Ctrl+Z through writes that would wait for the terminal.
extern "C" void note_resize(int /*signal_number*/) {
    g_resized = 1;
    terminal_signals::wake_from_handler();
}

extern "C" void note_suspend(int /*signal_number*/) {
    g_suspend_asked = 1;
    terminal_signals::wake_from_handler();
}

struct sigaction g_resize_before {};
struct sigaction g_suspend_before {};
bool g_handlers_set = false;

void set_handler(int signal_number, void (*handler)(int), struct sigaction& before) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, &before);
}

void set_handlers() {
    if (g_handlers_set) return;
    set_handler(SIGWINCH, note_resize, g_resize_before);
    set_handler(SIGTSTP, note_suspend, g_suspend_before);
    // A game started with Ctrl+Z ignored (no job control) keeps it ignored.
    if (g_suspend_before.sa_handler == SIG_IGN) sigaction(SIGTSTP, &g_suspend_before, nullptr);
    g_handlers_set = true;
}

void restore_handlers() {
    if (!g_handlers_set) return;
    sigaction(SIGWINCH, &g_resize_before, nullptr);
    sigaction(SIGTSTP, &g_suspend_before, nullptr);
    g_handlers_set = false;
}

// Stops the program as Ctrl+Z asks, until SIGCONT.
void stop_here() {
    struct sigaction mine {};
    sigaction(SIGTSTP, &g_suspend_before, &mine);
    std::raise(SIGTSTP);
    sigaction(SIGTSTP, &mine, nullptr);
}

// The line for a terminal that claims `claimed_columns` x `claimed_rows` (any size), cut to
// the `room` columns it is drawn in.
std::string size_line(int claimed_columns, int claimed_rows, int room) {
    const std::string has = std::to_string(claimed_columns) + "x" + std::to_string(claimed_rows);
    const std::string needs = std::to_string(kColumns) + "x" + std::to_string(kRows);
    const auto fits = static_cast<std::size_t>(std::max(room, 0));
    std::string line = "This game needs a terminal of at least " + needs + "; this one is " + has;
    if (line.size() > fits) line = "need " + needs + ", have " + has;
    if (line.size() > fits) line.resize(fits);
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
    set_handlers();
    std::string error = terminal_.start(kRows, kColumns);
    if (!error.empty()) {
        restore_handlers();
        // The line mode needs no terminal description and no cursor moves.
        return error + "; play in the line mode instead: " +
               (hint_ == SmallTerminalHint::reconnect_with_screen_reader
                    ? "ssh -t HOST screen-reader"
                    : "deepvaults-terminal --screen-reader");
    }
    unicode_.keep_to(curses_io::terminal_encoding::settle(
        curses_io::terminal_encoding::probe_writer(STDOUT_FILENO),
        [this](std::chrono::milliseconds wait) {
            const auto report = terminal_.wait_for_cursor_report(wait);
            return report ? std::optional(curses_io::terminal_encoding::CursorPosition{
                                report->row, report->column})
                          : std::nullopt;
        }));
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
    present();
}

void TerminalFrontEnd::take_in_keys() {
    if (opened_ && terminal_.started()) read_terminal();
}

void TerminalFrontEnd::idle(int milliseconds) {
    if (!opened_ || !terminal_.started()) {
        ::usleep(static_cast<useconds_t>(std::max(milliseconds, 0)) * 1000);
        return;
    }
    // One poll for the whole time (none without a limit): it ends when the terminal sends
    // something or takes what waits for it, when a signal comes (a change of size, Ctrl+C), when
    // the wall clock is set or the machine resumes, when the time is up, or when a half-read
    // escape sequence has waited long enough for its rest. The game measures the time itself
    // and idles again for whatever is left.
    if (!input_left_ && !signal_to_answer()) {
        pollfd watched[4] = {{terminal_.input_descriptor(), POLLIN, 0},
                             {clock_watch_.descriptor(), POLLIN, 0},
                             {terminal_signals::signal_descriptor(), POLLIN, 0},
                             {terminal_.output_descriptor(), POLLOUT, 0}};
        const nfds_t count = terminal_.output_pending() ? 4 : 3;
        const int ready = ::poll(watched, count, terminal_.input_wait_ms(milliseconds));
        if (ready > 0 && watched[2].revents != 0) terminal_signals::take_signal_wakes();
        if (ready > 0 && (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            terminal_signals::note_terminal_gone();  // whether or not SIGHUP came
            return;
        }
        if (ready > 0 && watched[1].revents != 0) clock_watch_.take();
        if (ready > 0 && count == 4 && watched[3].revents != 0) send_output();
        const bool readable = ready > 0 && (watched[0].revents & POLLIN) != 0;
        if ((!readable && !terminal_.input_held()) || close_requested() != CloseReason::none) {
            answer_signals();
            return;
        }
    }
    answer_signals();
    read_terminal();
}

bool TerminalFrontEnd::signal_to_answer() const {
    return g_resized != 0 || g_suspend_asked != 0;
}

void TerminalFrontEnd::answer_signals() {
    if (g_suspend_asked != 0) {
        g_suspend_asked = 0;
        terminal_.suspend();
        stop_here();
        terminal_signals::take_continued();
        terminal_.resume();
        g_resized = 1;  // it may have changed meanwhile; everything is drawn again anyway
    } else if (terminal_signals::take_continued()) {
        // Stopped and continued from outside: the shell may have set the modes back.
        terminal_.resume();
        g_resized = 1;
    }
    if (g_resized != 0) {
        g_resized = 0;
        fit_to_terminal();
    }
}

void TerminalFrontEnd::send_output() {
    terminal_.flush_output();
    // A terminal that fails a write is gone, as one whose input hung up.
    if (terminal_.output_lost()) terminal_signals::note_terminal_gone();
    present();
}

void TerminalFrontEnd::close() {
    opened_ = false;
    terminal_.stop();
    restore_handlers();
}

void TerminalFrontEnd::read_terminal() {
    input_left_ = terminal_.read_inputs([this](const curses_io::Input& input) {
        KeyEvent press = translate_terminal_key(input);
        if (press.code == 0 || keyboard_ == nullptr) return;
        press.arrived_ms = keyboard_->now_ms();
        echo_log_.key_arrived();
        keyboard_->deliver(press);
        // A terminal reports presses only: the key is let go at once.
        keyboard_->deliver(KeyEvent{press.code, false, {}, press.arrived_ms});
    });
    // The terminal is gone (its input ended, or a read failed with EIO): the game ends as on a
    // hang-up, and the poll that would find it readable again and again is never reached.
    if (terminal_.lost()) terminal_signals::note_terminal_gone();
}

void TerminalFrontEnd::fit_to_terminal() {
    terminal_.fit_to_claimed_size();
    fits_ = terminal_.rows() >= kRows && terminal_.columns() >= kColumns;
    layout_changed_ = true;
    rows_to_put_ = kAllRows;
    cursor_to_place_ = true;
    present();
}

void TerminalFrontEnd::present() {
    // While the terminal has not taken the last update, nothing goes to ncurses: the newest
    // frame waits in `wanted_`, the rows it changed in `rows_to_put_`.
    if (!terminal_.started() || terminal_.output_pending()) return;
    if (layout_changed_) {
        layout_changed_ = false;
        terminal_.erase_all();
        if (!fits_) {
            show_size_line();
            return;
        }
    }
    draw();
}

void TerminalFrontEnd::show_size_line() {
    // The size the terminal claims, however large, in the area ncurses draws in.
    const int rows = terminal_.rows();
    const int columns = terminal_.columns();
    const std::string line =
        size_line(terminal_.claimed_columns(), terminal_.claimed_rows(), columns);
    const int row = std::max(0, (rows - 1) / 2);
    const int column = std::max(0, (columns - static_cast<int>(line.size())) / 2);
    terminal_.put_plain(row, column, line);
    if (hint_ == SmallTerminalHint::reconnect_with_screen_reader && row + 2 < rows) {
        std::string hint = "Or reconnect with: ssh -t HOST screen-reader (40 columns)";
        if (static_cast<int>(hint.size()) > columns) hint.resize(static_cast<std::size_t>(columns));
        terminal_.put_plain(row + 2, std::max(0, (columns - static_cast<int>(hint.size())) / 2),
                            hint);
    }
    terminal_.place_cursor(
        row, std::max(0, std::min(columns - 1, column + static_cast<int>(line.size()))));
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
