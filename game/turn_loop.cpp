/*
 * Draws the location screen and hands control to the command interpreter, turn after turn. The
 * GameState links the turns: its current room picks the compass letters, the printed text and the
 * screen reader's words, so a move shows at the next pass. The loop has no exit of its own; an
 * exception that play_game catches ends it.
 */
#include "game/turn_loop.h"

#include <string>

#include "game/command_interpreter.h"
#include "game/resume.h"
#include "game/room_text.h"
#include "game/screen_words.h"
#include "screen/char_screen.h"
#include "world/game_state.h"
#include "world/game_title.h"

namespace deepvaults {

namespace {

constexpr std::string_view kTitleBoxEdge = "            +----------------------------+";
constexpr char kTitleBoxSide = '\xA6';  // shows as the small raised "a" with a bar
constexpr std::string_view kCompassIndent = "                                      ";  // 38
constexpr std::string_view kCompassLeftFrame = "][][][][][][][][][][][][][][][][][] ";
constexpr std::string_view kCompassRightFrame = " ][][][][][][][][][][][][][][][][][][][";
constexpr std::string_view kHintLine = "If you are stuck just type HELP.";

// A case-sensitive substring search: a label with NORTHEAST in it would name both NORTH and EAST.
bool names(std::string_view exit_label, std::string_view word) {
    return exit_label.find(word) != std::string_view::npos;
}

// The title's 24 characters and two spaces on each side fill the 28 columns between the corners of
// kTitleBoxEdge; a title of another length would push the right side out of line.
std::string title_box_middle() {
    std::string middle(12, ' ');
    middle += kTitleBoxSide;
    middle += "  ";
    middle += kGameTitle;
    middle += "  ";
    middle += kTitleBoxSide;
    return middle;
}

void blank_rows(screen::CharScreen& screen, int count) {
    for (int i = 0; i < count; ++i) screen.new_line();
}

}  // namespace

void draw_compass(screen::CharScreen& screen, std::string_view exit_label) {
    screen.print_text(kCompassIndent);
    if (names(exit_label, "NORTH")) {
        screen.print_line("N");
    } else {
        screen.new_line();
    }
    screen.print_text(kCompassLeftFrame);
    // A closed way prints a space, so that the + and the right frame keep their columns.
    screen.print_text(names(exit_label, "WEST") ? "W" : " ");
    screen.print_text(" + ");
    screen.print_text(names(exit_label, "EAST") ? "E" : " ");
    screen.print_line(kCompassRightFrame);
    screen.print_text(kCompassIndent);
    if (names(exit_label, "SOUTH")) {
        screen.print_line("S");
    } else {
        screen.new_line();
    }
}

void draw_location_header(const GameState& state, screen::CharScreen& screen) {
    screen.clear_screen();
    blank_rows(screen, 5);
    screen.print_line(kTitleBoxEdge);
    screen.print_line(title_box_middle());
    screen.print_line(kTitleBoxEdge);
    // 5 empty rows, 3 of the box and these 3 make 11, which starts the compass on row 12.
    blank_rows(screen, 3);
    draw_compass(screen, exit_label_of(state.current_room));
    screen.new_line();
    screen.print_line(kHintLine);
    screen.new_line();
}

void run_turn_loop(GameState& state, screen::CharScreen& screen, GameKeeper& keeper) {
    for (;;) {
        // Kept before the command is read, so that a close during the wait finds this turn's state
        // already with the keeper.
        keep_game(state, keeper);  // a game kept comes back here
        draw_location_header(state, screen);
        print_room_text(screen, state.current_room);
        tell_screen_words(screen, location_words(state.current_room, kHintLine));
        run_command(state, screen);
    }
}

}  // namespace deepvaults
