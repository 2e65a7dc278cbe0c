// The web game: a canvas in a browser page. When a game ends the page keeps its last screen
// and offers "Play again"; closing the tab needs nothing.
#include "game/play.h"
#include "frontends/web/web_clock.h"
#include "frontends/web/web_front_end.h"

int main() {
    screen::WebClock clock;
    screen::WebFrontEnd page;
    for (;;) {
        const int exit_status = deepvaults::play_game(page, clock);
        page.wait_for_play_again(exit_status);
    }
}
