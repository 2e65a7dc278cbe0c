#include "frontends/terminal/curses_terminal.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "frontends/terminal/terminal_encoding.h"

namespace curses_io {

namespace {

// The palette's order (black, blue, green, cyan, red, magenta, brown, grey) in curses colours.
constexpr short kCursesColourOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The game's colours: white (15) on black (0).
constexpr int kWhite = 15;
constexpr int kBlack = 0;

SCREEN* g_screen = nullptr;

}  // namespace

std::string CursesTerminal::start() {
    if (started_) return {};
    // Characters in the terminal's own encoding (UTF-8 unless the locale names another);
    // numbers and the rest stay as the game has them.
    const std::string codeset = terminal_encoding::choose();
    // The keys come in the same encoding: an 8-bit codeset's characters are single bytes.
    reader_.read_single_bytes(MB_CUR_MAX == 1 && codeset != "ANSI_X3.4-1968");
    g_screen = newterm(nullptr, stdout, stdin);
    if (g_screen == nullptr) {
        const char* type = std::getenv("TERM");
        if (type == nullptr || *type == '\0') return "the terminal type is not set (TERM)";
        return std::string("the terminal type \"") + type + "\" is not known";
    }
    started_ = true;
    // Until the screen has been suspended once, ncurses takes itself for a low-level program
    // and sends every cursor move to the terminal on its own, apart from the characters that
    // follow it. A screen reader looks between the pieces, sees the cursor jump and reads the
    // row it landed on. Suspended and resumed before anything is drawn, ncurses keeps a whole
    // update in its buffer and sends it in one write.
    endwin();
    doupdate();
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // The keys are the game's to decode (TerminalReader): no keypad mode, whose switching on
    // would also change what the cursor keys send.
    keypad(stdscr, FALSE);
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        def_prog_mode();  // so that coming back from Ctrl+Z restores it too
    }
    if (has_colors() && start_color() == OK) {
        colours_ = true;
        colour_count_ = COLORS;
        // White on black is the terminal's normal from now on, whatever its theme: the game's
        // cells then need no colour changes at all, and anything blank is black too.
        assume_default_colors(curses_colour(kWhite), curses_colour(kBlack));
    }
    return {};
}

void CursesTerminal::stop() {
    if (!started_) return;
    started_ = false;
    endwin();
    delscreen(g_screen);
    g_screen = nullptr;
}

int CursesTerminal::rows() const {
    return getmaxy(stdscr);
}

int CursesTerminal::columns() const {
    return getmaxx(stdscr);
}

void CursesTerminal::follow_size_change() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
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
    refresh();
}

}  // namespace curses_io
