// The web game: a canvas in a browser page. When a game ends the page keeps its last screen
// and offers "Play again"; closing the tab needs nothing. A reload, or a tab the browser threw
// away and brought back, goes on with the game the tab kept.
#include <cstdio>
#include <optional>

#include "frontends/web/web_clock.h"
#include "frontends/web/web_front_end.h"
#include "game/play.h"
#include "world/saved_game.h"

namespace {

std::optional<deepvaults::SavedGame> kept_game(screen::WebFrontEnd& page) {
    const std::string text = page.stored_resume_state();
    if (text.empty()) return std::nullopt;
    auto saved = deepvaults::parse_saved_game(text);
    if (!saved) {
        std::puts(
            "Deepvaults: the game kept in this tab is damaged or of another version; "
            "a new game begins.");
        page.forget_resume_state();
    }
    return saved;
}

}  // namespace

int main() {
    screen::WebClock clock;
    screen::WebFrontEnd page;
    std::optional<deepvaults::SavedGame> saved = kept_game(page);
    for (;;) {
        const int exit_status = deepvaults::play_game(page, clock, saved ? &*saved : nullptr);
        saved.reset();
        page.wait_for_play_again(exit_status);
    }
}
