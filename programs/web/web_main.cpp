// The web game: a canvas in a browser page. When a game ends the page keeps its last screen
// and offers "Play again"; closing the tab needs nothing. A reload, or a tab the browser threw
// away and brought back, goes on with the game the page kept.
#include "frontends/web/web_clock.h"
#include "frontends/web/web_front_end.h"
#include "game/play.h"
#include "programs/web/web_keeper.h"

int main() {
    web::WebClock clock;
    web::WebFrontEnd page;
    WebKeeper keeper;
    for (;;) {
        deepvaults::play_game(page, clock, keeper);
        page.wait_for_play_again();
    }
}
