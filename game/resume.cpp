/*
 * Carries a game between the keeper's text and the live GameState: kept_game reads and checks it,
 * enter_saved_game restores it, keep_game writes it out again.
 */
#include "game/resume.h"

#include <string>

#include "game/countdown.h"
#include "game/game_keeper.h"
#include "game/start_up.h"
#include "screen/char_screen.h"
#include "world/game_state.h"
#include "world/saved_game.h"

namespace deepvaults {

std::optional<SavedGame> kept_game(GameKeeper& keeper, screen::CharScreen& screen) {
    const std::string text = keeper.load();
    if (text.empty()) return std::nullopt;
    const auto now = screen.date_and_clock_seconds(kClockPrecision);
    auto saved = parse_saved_game(text);
    // The order of the && matters: a text that did not parse leaves `saved` empty, and an empty
    // optional must not be dereferenced.
    if (saved && is_plausible(*saved, now.day, now.seconds)) return saved;
    keeper.set_aside(text);
    return std::nullopt;
}

void enter_saved_game(const SavedGame& saved, GameState& state, screen::CharScreen& screen) {
    open_game_screen(screen);
    restore_game_state(saved, state);
}

void keep_game(const GameState& state, GameKeeper& keeper) {
    keeper.keep(to_text(saved_game_of(state)));
}

}  // namespace deepvaults
