#include "game/resume.h"

#include <string>

#include "game/emblem.h"
#include "screen/char_screen.h"
#include "world/game_state.h"
#include "world/game_title.h"
#include "world/saved_game.h"

namespace deepvaults {

void enter_saved_game(const SavedGame& saved, GameState& state, screen::CharScreen& screen) {
    // The screen as start-up leaves it before the prologue: caption, colours, icon.
    screen.set_window_title(std::string(kGameTitle) + std::string(kTitleSeparator) +
                            std::string(kVersion));
    screen.open_screen();
    screen.set_color(15, 0);
    screen.clear_screen();
    screen.set_window_icon(make_emblem_icon());
    restore_game_state(saved, state);
}

void tell_resume_state(const GameState& state, screen::CharScreen& screen) {
    screen.tell({screen::Notice::Kind::resume_state, to_text(saved_game_of(state))});
}

void tell_game_ended(screen::CharScreen& screen) {
    screen.tell({screen::Notice::Kind::resume_state, {}});
}

}  // namespace deepvaults
