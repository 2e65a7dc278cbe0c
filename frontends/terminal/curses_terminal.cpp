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

namespace curses_io {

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

Input key(SpecialKey which, int value = 0) {
    return {Input::Kind::Key, value, which};
}

struct CursesKey {
    int code;
    SpecialKey key;
};

// ncurses' own codes; the KEY_S* codes and the keypad's corners are the same keys with Shift
// or without Num Lock.
constexpr CursesKey kCursesKeys[] = {
    {KEY_UP, SpecialKey::Up},
    {KEY_SR, SpecialKey::Up},  // Shift+Up
    {KEY_DOWN, SpecialKey::Down},
    {KEY_SF, SpecialKey::Down},  // Shift+Down
    {KEY_LEFT, SpecialKey::Left},
    {KEY_SLEFT, SpecialKey::Left},
    {KEY_RIGHT, SpecialKey::Right},
    {KEY_SRIGHT, SpecialKey::Right},
    {KEY_HOME, SpecialKey::Home},
    {KEY_SHOME, SpecialKey::Home},
    {KEY_A1, SpecialKey::Home},
    {KEY_END, SpecialKey::End},
    {KEY_SEND, SpecialKey::End},
    {KEY_C1, SpecialKey::End},
    {KEY_PPAGE, SpecialKey::PageUp},
    {KEY_SPREVIOUS, SpecialKey::PageUp},
    {KEY_A3, SpecialKey::PageUp},
    {KEY_NPAGE, SpecialKey::PageDown},
    {KEY_SNEXT, SpecialKey::PageDown},
    {KEY_C3, SpecialKey::PageDown},
    {KEY_IC, SpecialKey::Insert},
    {KEY_SIC, SpecialKey::Insert},
    {KEY_DC, SpecialKey::Delete},
    {KEY_SDC, SpecialKey::Delete},
    {KEY_BACKSPACE, SpecialKey::Backspace},
    {KEY_ENTER, SpecialKey::Enter},
    {KEY_BTAB, SpecialKey::BackTab},
    {KEY_B2, SpecialKey::KeypadCenter},
};

// The codes this terminal's description gives the modified keys it lists under extended names
// (Ctrl+Up as kUP5...), asked once the description is read.
std::vector<std::pair<int, SpecialKey>> extended_key_codes() {
    std::vector<std::pair<int, SpecialKey>> codes;
    for (const std::string& name : modified_key_capability_names()) {
        const char* sequence = tigetstr(name.c_str());
        if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
        const int code = key_defined(sequence);
        if (code > 0) codes.emplace_back(code, *key_of_capability_name(name));
    }
    return codes;
}

}  // namespace

Input input_of_curses_key(int code, const std::vector<std::pair<int, SpecialKey>>& extended) {
    if (code >= KEY_F(1) && code <= KEY_F(60)) {
        // F13 and up are F1 to F12 with Shift, Ctrl or Alt: the same keys to the game.
        return key(SpecialKey::Function, (code - KEY_F(1)) % 12 + 1);
    }
    if (code == KEY_RESIZE) return {Input::Kind::Resize, 0, SpecialKey::Up};
    for (const CursesKey& known : kCursesKeys) {
        if (known.code == code) return key(known.key);
    }
    for (const auto& [extended_code, which] : extended) {
        if (extended_code == code) return key(which);
    }
    return {Input::Kind::Ignored, code, SpecialKey::Up};
}

std::string CursesTerminal::start(int most_rows, int most_columns) {
    if (started_) return {};
    most_rows_ = most_rows;
    most_columns_ = most_columns;
    // Characters in the terminal's own encoding (UTF-8 unless the locale names another);
    // numbers and the rest stay as the game has them.
    terminal_encoding::choose();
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
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
    extended_keys_ = extended_key_codes();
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
    const off_t size = ::lseek(written_descriptor_, 0, SEEK_CUR);
    if (size <= 0) return;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::pread(written_descriptor_, bytes.data(), bytes.size(), 0);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (::ftruncate(written_descriptor_, 0) != 0) return;
    ::lseek(written_descriptor_, 0, SEEK_SET);
    output_.send(bytes);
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
    if (!suspended_) give_back(kRestoreWait);
    suspended_ = false;
    delscreen(g_screen);
    g_screen = nullptr;
    release_written();
}

void CursesTerminal::suspend() {
    if (!started_ || suspended_) return;
    suspended_ = true;
    give_back(kRestoreWait);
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

Input CursesTerminal::read_input() {
    return sequences_.next([this](int wait_ms) { return read_decoded(wait_ms); });
}

Input CursesTerminal::read_decoded(int wait_ms) {
    if (wait_ms > 0) timeout(wait_ms);
    wint_t code = 0;
    errno = 0;
    const int result = get_wch(&code);
    // ncurses answers ERR both when nothing waits and when the read failed; only the error
    // tells a terminal that is gone, which would otherwise look readable for ever.
    if (result == ERR && errno == EIO) lost_ = true;
    if (wait_ms > 0) nodelay(stdscr, TRUE);
    switch (result) {
        case OK:
            return {Input::Kind::Character, static_cast<int>(code), SpecialKey::Up};
        case KEY_CODE_YES:
            return input_of_curses_key(static_cast<int>(code), extended_keys_);
        default:
            return {};
    }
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

}  // namespace curses_io
