#include "frontends/terminal/curses_terminal.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

namespace curses_io {

namespace {

// Long enough for an escape sequence to arrive whole over SSH, short enough that Escape alone
// feels immediate.
constexpr int kEscapeDelayMs = 25;

// The palette's order (black, blue, green, cyan, red, magenta, brown, grey) in curses colours.
constexpr short kCursesColourOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The game's colours: white (15) on black (0).
constexpr int kWhite = 15;
constexpr int kBlack = 0;

SCREEN* g_screen = nullptr;

Input key(SpecialKey which, int value = 0) {
    return {Input::Kind::Key, value, which};
}

Input decoded_key(wint_t code) {
    if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(60))) {
        // F13 and up are F1 to F12 with Shift, Ctrl or Alt: the same keys to the game.
        const int number = static_cast<int>(code - KEY_F(1)) % 12 + 1;
        return key(SpecialKey::Function, number);
    }
    switch (code) {
        case KEY_UP:
        case KEY_SR:  // Shift+Up
            return key(SpecialKey::Up);
        case KEY_DOWN:
        case KEY_SF:  // Shift+Down
            return key(SpecialKey::Down);
        case KEY_LEFT:
        case KEY_SLEFT:
            return key(SpecialKey::Left);
        case KEY_RIGHT:
        case KEY_SRIGHT:
            return key(SpecialKey::Right);
        case KEY_HOME:
        case KEY_SHOME:
        case KEY_A1:
            return key(SpecialKey::Home);
        case KEY_END:
        case KEY_SEND:
        case KEY_C1:
            return key(SpecialKey::End);
        case KEY_PPAGE:
        case KEY_SPREVIOUS:
        case KEY_A3:
            return key(SpecialKey::PageUp);
        case KEY_NPAGE:
        case KEY_SNEXT:
        case KEY_C3:
            return key(SpecialKey::PageDown);
        case KEY_IC:
        case KEY_SIC:
            return key(SpecialKey::Insert);
        case KEY_DC:
        case KEY_SDC:
            return key(SpecialKey::Delete);
        case KEY_BACKSPACE:
            return key(SpecialKey::Backspace);
        case KEY_ENTER:
            return key(SpecialKey::Enter);
        case KEY_B2:
            return key(SpecialKey::KeypadCenter);
        case KEY_RESIZE:
            return {Input::Kind::Resize, 0, SpecialKey::Up};
        default:
            return {Input::Kind::Ignored, static_cast<int>(code), SpecialKey::Up};
    }
}

}  // namespace

std::string CursesTerminal::start() {
    if (started_) return {};
    // Characters in the terminal's own encoding; numbers and the rest stay as the game has them.
    std::setlocale(LC_CTYPE, "");
    g_screen = newterm(nullptr, stdout, stdin);
    if (g_screen == nullptr) {
        const char* type = std::getenv("TERM");
        if (type == nullptr || *type == '\0') return "the terminal type is not set (TERM)";
        return std::string("the terminal type \"") + type + "\" is not known";
    }
    started_ = true;
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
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

Input CursesTerminal::read_input() {
    wint_t code = 0;
    switch (get_wch(&code)) {
        case OK:
            return {Input::Kind::Character, static_cast<int>(code), SpecialKey::Up};
        case KEY_CODE_YES:
            return decoded_key(code);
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
    refresh();
}

}  // namespace curses_io
