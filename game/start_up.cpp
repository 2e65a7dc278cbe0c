/*
 * Takes a new game from its starting values to a running clock. start_game sets the room and the
 * held things, opens the window and waits on the prologue before start_countdown reads the clock,
 * so reading time costs the player nothing. set_time_allowance has to run before start_countdown,
 * which adds the allowance to the clock.
 */
#include "game/start_up.h"

#include <string>
#include <string_view>

#include "game/countdown.h"
#include "game/emblem.h"
#include "game/full_screen_text.h"
#include "game/key_wait.h"
#include "screen/char_screen.h"
#include "world/game_state.h"
#include "world/game_title.h"
#include "world/prologue_text.h"

namespace deepvaults {

void show_prologue(screen::CharScreen& screen) {
    print_screen_rows(screen, kPrologueRows);
    flush_and_wait_key(screen, KeyAsked::by_the_screen);  // "Press 'Enter' to Begin..."
}

void open_game_screen(screen::CharScreen& screen) {
    screen.set_window_title(std::string(kGameTitle) + std::string(kTitleSeparator) +
                            std::string(kVersion));
    screen.open_screen();
    screen.set_color(15, 0);
    screen.clear_screen();
    screen.set_window_icon(make_emblem_icon());
}

void start_game(GameState& state, screen::CharScreen& screen) {
    state.current_room = kEntranceRoom;
    open_game_screen(screen);
    state.lantern_held = 1;
    state.orb_held = 1;
    set_time_allowance(state);
    show_prologue(screen);
    start_countdown(state, screen);
}

void set_time_allowance(GameState& state) {
    state.allowance_minutes = 120;
    state.allowance_extra_seconds = 0;
    // 0 + 120 * 60 gives 7200 seconds.
    state.allowance_seconds = state.allowance_extra_seconds + state.allowance_minutes * 60;
}

void start_countdown(GameState& state, screen::CharScreen& screen) {
    const auto begin = screen.date_and_clock_seconds(kClockPrecision);
    // Begun at second 1000, the deadline is 8200; the sum is not wrapped here.
    state.deadline = begin.seconds + state.allowance_seconds;
    state.begin_day = begin.day;
}

}  // namespace deepvaults
