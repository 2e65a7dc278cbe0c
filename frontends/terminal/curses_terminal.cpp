#include "frontends/terminal/curses_terminal.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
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

std::string CursesTerminal::start() {
    if (started_) return {};
    // Characters in the terminal's own encoding (UTF-8 unless the locale names another);
    // numbers and the rest stay as the game has them.
    terminal_encoding::choose();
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
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
    extended_keys_ = extended_key_codes();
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
    refresh();
}

}  // namespace curses_io
