// The floor of the terminal's CPU and wake-up figures: the game's pacing at the prompt with each
// idle one poll of standard input, as the terminal front end makes it, and once a second a
// countdown's worth of bytes written (a cursor move, two digits, the move back). No ncurses, no
// game.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "bare_pacing.h"

int main() {
    bench::Pacing pacing;
    auto next_tick = std::chrono::steady_clock::now();
    int seconds = 0;
    for (;;) {
        pacing.wait_for_next_pass([](int milliseconds) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            ::poll(&input, 1, milliseconds);
        });
        if (std::chrono::steady_clock::now() >= next_tick) {
            next_tick += std::chrono::seconds(1);
            char bytes[32];
            const int count =
                std::snprintf(bytes, sizeof bytes, "\x1b[2;42H%02d\x1b[24;3H", seconds++ % 60);
            if (::write(STDOUT_FILENO, bytes, static_cast<std::size_t>(count)) < 0) return 1;
        }
    }
}
