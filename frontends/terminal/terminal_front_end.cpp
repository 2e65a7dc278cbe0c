#include "frontends/terminal/terminal_front_end.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "frontends/terminal/encoding_probe.h"
#include "frontends/terminal/terminal_key_table.h"
#include "frontends/terminal/terminal_signals.h"

namespace terminal {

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
    const std::string needs =
        std::to_string(screen::kColumns) + "x" + std::to_string(screen::kRows);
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
    std::string error = terminal_.start(screen::kRows, screen::kColumns);
    if (!error.empty()) {
        restore_handlers();
        // The line mode needs no terminal description and no cursor moves.
        return error + "; play in the line mode instead: " +
               (hint_ == SmallTerminalHint::reconnect_with_screen_reader
                    ? "ssh -t HOST screen-reader"
                    : "deepvaults-terminal --screen-reader");
    }
    reader_.read_single_bytes(terminal_.keys_in_single_bytes());
    unicode_.keep_to(terminal::terminal_encoding::settle(
        terminal::terminal_encoding::probe_writer(STDOUT_FILENO),
        [this](std::chrono::milliseconds wait) {
            const auto report = reader_.wait_for_cursor_report(wait);
            return report ? std::optional(terminal::terminal_encoding::CursorPosition{
                                report->row, report->column})
                          : std::nullopt;
        }));
    return {};
}

screen::CloseReason TerminalFrontEnd::close_requested() const {
    return close_reason_.get();
}

void TerminalFrontEnd::request_close(screen::CloseReason reason) {
    close_reason_.note(reason);
    terminal_signals::wake_from_handler();
}

void TerminalFrontEnd::open(const std::string& /*title*/, screen::KeyboardInput& keyboard) {
    keyboard_ = &keyboard;
    opened_ = true;
    fit_to_terminal();
    // Keys typed before the game started reach it now, before it draws anything, as they
    // would in a window that was already open.
    read_terminal();
}

void TerminalFrontEnd::show(const screen::Frame& frame,
                            screen::FrameWait /*drawn at once, always*/) {
    // Drawn at once, so the frame is always on screen when this returns.
    if (frame.changed_rows == 0 && owed_.any_taken() && frame.cursor == owed_.newest().cursor)
        return;
    owed_.take(frame);
    cursor_to_place_ = true;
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
    // The reader's one poll (TerminalReader::wait), also until the terminal takes the update
    // that waits for it; a change of size or Ctrl+Z already noted is answered at once.
    if (!signal_to_answer()) {
        const auto wake = reader_.wait(
            milliseconds, terminal_.output_pending() ? terminal_.output_descriptor() : -1);
        if (wake.gone) {
            close_reason_.note(screen::CloseReason::terminal_lost);  // whether or not SIGHUP came
            return;
        }
        if (wake.output_ready) send_output();
        if (!wake.to_read || close_requested() != screen::CloseReason::none) {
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
    if (terminal_.output_lost()) close_reason_.note(screen::CloseReason::terminal_lost);
    present();
}

void TerminalFrontEnd::close() {
    opened_ = false;
    terminal_.stop();
    restore_handlers();
}

void TerminalFrontEnd::read_terminal() {
    reader_.deliver_keys(keyboard_, [this](const screen::KeyEvent&) { echo_log_.key_arrived(); });
    // The terminal is gone (its input ended, or a read failed with EIO): the game ends as on a
    // hang-up, and the poll that would find it readable again and again is never reached.
    if (reader_.lost()) close_reason_.note(screen::CloseReason::terminal_lost);
}

void TerminalFrontEnd::fit_to_terminal() {
    terminal_.fit_to_claimed_size();
    fits_ = terminal_.rows() >= screen::kRows && terminal_.columns() >= screen::kColumns;
    layout_changed_ = true;
    owed_.owe_all();
    cursor_to_place_ = true;
    present();
}

void TerminalFrontEnd::present() {
    // While the terminal has not taken the last update, nothing goes to ncurses: the newest
    // frame waits in `owed_` with what of it is still to put.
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
    if (!fits_ || !terminal_.started() || !owed_.any_taken()) return;
    if (owed_.rows() == 0 && !cursor_to_place_) return;
    const screen::CellPage& cells = owed_.newest().cells;
    wchar_t run[screen::kColumns];
    for (int row = 1; row <= screen::kRows; ++row) {
        const OwedCells::Span span = owed_.span(row);
        int column = span.first;
        while (column <= span.last) {
            // A run of cells in one pair of colours goes out in one piece.
            const screen::Cell& lead = cells[screen::cell_index(row, column)];
            int length = 0;
            while (column + length <= span.last) {
                const screen::Cell& cell = cells[screen::cell_index(row, column + length)];
                if (cell.foreground != lead.foreground || cell.background != lead.background) break;
                run[length++] = unicode_[cell.byte];
            }
            terminal_.put(row - 1, column - 1, run, length, lead.foreground, lead.background);
            column += length;
        }
    }
    const std::uint32_t rows_put = owed_.rows();
    owed_.paid();
    cursor_to_place_ = false;
    const screen::CellPosition cursor = owed_.newest().cursor;
    terminal_.place_cursor(std::clamp(cursor.row, 1, screen::kRows) - 1,
                           std::clamp(cursor.column, 1, screen::kColumns) - 1);
    terminal_.update();
    if (rows_put != 0) echo_log_.frame_written(rows_put);
}

}  // namespace terminal
