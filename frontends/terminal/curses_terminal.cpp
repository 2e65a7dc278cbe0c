#include "frontends/terminal/curses_terminal.h"

#include <curses.h>
#include <sys/ioctl.h>
#ifdef __linux__
#include <sys/mman.h>
#endif
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "frontends/terminal/terminal_encoding.h"
#include "frontends/terminal/terminal_type.h"

namespace terminal {

namespace {

// The palette's order (black, blue, green, cyan, red, magenta, brown, grey) in curses colours.
constexpr short kCursesColourOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The game's colours: white (15) on black (0).
constexpr int kWhite = 15;
constexpr int kBlack = 0;

SCREEN* g_screen = nullptr;

// An environment variable set for a while, then as it was.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* before = std::getenv(name)) before_ = before;
        had_ = std::getenv(name) != nullptr;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (had_) {
            setenv(name_, before_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::string before_;
    bool had_ = false;
};

}  // namespace

std::string CursesTerminal::start(int most_rows, int most_columns) {
    if (started_) return {};
    most_rows_ = most_rows;
    most_columns_ = most_columns;
    // Characters in the terminal's own encoding (UTF-8 unless the locale names another);
    // numbers and the rest stay as the game has them.
    const std::string codeset = terminal_encoding::choose();
    // The keys come in the same encoding: an 8-bit codeset's characters are single bytes.
    keys_in_single_bytes_ = MB_CUR_MAX == 1 && codeset != "ANSI_X3.4-1968";
    if (!output_.open()) return "the terminal cannot be written to";
#ifdef __linux__
    written_descriptor_ = memfd_create("deepvaults-terminal", MFD_CLOEXEC);
    written_ = written_descriptor_ < 0 ? nullptr : fdopen(written_descriptor_, "w");
#else
    written_ = std::tmpfile();
    written_descriptor_ = written_ == nullptr ? -1 : fileno(written_);
#endif
    if (written_ == nullptr) {
        if (written_descriptor_ >= 0) ::close(written_descriptor_);
        written_descriptor_ = -1;
        output_.close();
        return "no memory for the screen";
    }
    ask_claimed_size();
    // ncurses' output is no terminal, so it takes its size from LINES and COLUMNS: the area
    // it draws in, whatever the environment said.
    {
        const ScopedVariable lines_told("LINES", std::to_string(rows()));
        const ScopedVariable columns_told("COLUMNS", std::to_string(columns()));
        use_env(TRUE);
        if (terminal_type_known(written_descriptor_)) g_screen = newterm(nullptr, written_, stdin);
    }
    const char* type_set = std::getenv("TERM");
    const std::string type = printable_terminal_type(type_set == nullptr ? "" : type_set);
    if (g_screen == nullptr) {
        release_written();
        if (type.empty()) return "the terminal type is not set (TERM)";
        return "the terminal type \"" + type + "\" is not known";
    }
    // A terminal that cannot place its cursor (TERM=dumb, a printing terminal) would get rows
    // of blanks for a screen.
    const char* place = tigetstr("cup");
    if (place == nullptr || place == reinterpret_cast<char*>(-1)) {
        delscreen(g_screen);
        g_screen = nullptr;
        release_written();
        return "the terminal type \"" + type +
               "\" cannot place its cursor, which the game's screen needs";
    }
    modes_saved_ = tcgetattr(STDIN_FILENO, &saved_modes_) == 0;
    set_game_modes();
    started_ = true;
    // Until the screen has been suspended once, ncurses takes itself for a low-level program
    // and sends every cursor move on its own. Suspended and resumed before anything is drawn,
    // ncurses keeps a whole update in its buffer and writes it in one piece.
    endwin();
    doupdate();
    // An update is never cut short by keys waiting: the terminal gets it whole.
    typeahead(-1);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // The keys are the game's to decode (TerminalReader): no keypad mode, whose switching on
    // would also change what the cursor keys send.
    keypad(stdscr, FALSE);
    if (has_colors() && start_color() == OK) {
        colours_ = true;
        colour_count_ = COLORS;
        // White on black is the terminal's normal from now on, whatever its theme: the game's
        // cells then need no colour changes at all, and anything blank is black too.
        assume_default_colors(curses_colour(kWhite), curses_colour(kBlack));
    }
    send_written();
    return {};
}

void CursesTerminal::set_game_modes() {
    if (!modes_saved_) return;
    // As ncurses would set them: keys one by one, no echo, Enter as itself, no flow control
    // (Ctrl+S and Ctrl+Q are keys), signals kept, output as written, no flush at Ctrl+C.
    termios modes = saved_modes_;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
    modes.c_lflag |= ISIG | NOFLSH;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

void CursesTerminal::send_written() {
    std::fflush(written_);
    // What ncurses wrote since the last time runs from the file's start to where it stands.
    // The file is never cut: writing over its old bytes keeps its pages, which cutting would
    // give back and the next update take again.
    const off_t size = ::lseek(written_descriptor_, 0, SEEK_CUR);
    if (size <= 0) return;
    written_bytes_.resize(static_cast<std::size_t>(size));
    const ssize_t got =
        ::pread(written_descriptor_, written_bytes_.data(), written_bytes_.size(), 0);
    written_bytes_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (::lseek(written_descriptor_, 0, SEEK_SET) != 0) return;
    output_.send(written_bytes_);
}

void CursesTerminal::give_back(std::chrono::milliseconds most) {
    const auto give_up = std::chrono::steady_clock::now() + most;
    const auto left = [&] {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(
                            give_up - std::chrono::steady_clock::now()));
    };
    // What the terminal still had to take comes first: an escape sequence is never cut.
    output_.drain(left());
    // ncurses limited scrolling to the rows it drew in; a taller terminal gets all its rows
    // back before the screen the shell had comes back.
    const char* region = tigetstr("csr");
    if (claimed_rows_ > rows() && region != nullptr && region != reinterpret_cast<char*>(-1))
        putp(tiparm(region, 0, claimed_rows_ - 1));
    endwin();
    send_written();
    output_.drain(left());
    if (modes_saved_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes_);
}

void CursesTerminal::release_written() {
    if (written_ != nullptr) std::fclose(written_);
    written_ = nullptr;
    written_descriptor_ = -1;
    output_.close();
}

void CursesTerminal::stop() {
    if (!started_) return;
    started_ = false;
    if (!suspended_) give_back(terminal::kRestoreWait);
    suspended_ = false;
    delscreen(g_screen);
    g_screen = nullptr;
    release_written();
}

void CursesTerminal::suspend() {
    if (!started_ || suspended_) return;
    suspended_ = true;
    give_back(terminal::kRestoreWait);
}

void CursesTerminal::resume() {
    if (!started_) return;
    suspended_ = false;
    set_game_modes();
    // The next update draws every cell again, back in the game's screen.
    clearok(curscr, TRUE);
}

void CursesTerminal::ask_claimed_size() {
    winsize size{};
    if (::ioctl(output_.descriptor(), TIOCGWINSZ, &size) != 0) size = {};
    claimed_rows_ = size.ws_row;
    claimed_columns_ = size.ws_col;
}

void CursesTerminal::fit_to_claimed_size() {
    ask_claimed_size();
    if (started_ && (rows() != LINES || columns() != COLS)) resize_term(rows(), columns());
}

int CursesTerminal::rows() const {
    if (claimed_rows_ == 0 || claimed_columns_ == 0) return most_rows_;
    return std::min(claimed_rows_, most_rows_);
}

int CursesTerminal::columns() const {
    if (claimed_rows_ == 0 || claimed_columns_ == 0) return most_columns_;
    return std::min(claimed_columns_, most_columns_);
}

short CursesTerminal::curses_colour(int index) const {
    const short base = kCursesColourOf[index & 7];
    return static_cast<short>(colour_count_ >= 16 && index >= 8 ? base + 8 : base);
}

int CursesTerminal::colour_pair(int foreground, int background) {
    if (!colours_) return 0;
    if (curses_colour(foreground) == curses_colour(kWhite) &&
        curses_colour(background) == curses_colour(kBlack))
        return 0;  // the terminal's normal colours
    int& pair = pairs_[foreground & 15][background & 15];
    if (pair == 0 && next_pair_ < COLOR_PAIRS) {
        pair = next_pair_++;
        init_pair(static_cast<short>(pair), curses_colour(foreground), curses_colour(background));
    }
    return pair;
}

void CursesTerminal::put(int row, int column, const wchar_t* text, int count, int foreground,
                         int background) {
    // Eight-colour terminals show the bright half of the palette as bold.
    const attr_t bright = colour_count_ >= 16 || foreground < 8 ? A_NORMAL : A_BOLD;
    attr_set(bright, static_cast<short>(colour_pair(foreground, background)), nullptr);
    mvaddnwstr(row, column, text, count);
    attr_set(A_NORMAL, 0, nullptr);
}

void CursesTerminal::put_plain(int row, int column, const std::string& text) {
    mvaddnstr(row, column, text.c_str(), static_cast<int>(text.size()));
}

void CursesTerminal::erase_all() {
    erase();
    clearok(stdscr, TRUE);
}

void CursesTerminal::place_cursor(int row, int column) {
    move(row, column);
}

void CursesTerminal::update() {
    if (!started_ || suspended_ || output_.pending()) return;
    refresh();
    send_written();
}

}  // namespace terminal
