// The floor of the terminal's CPU and wake-up figures: the game's pacing at the prompt with each
// idle one poll of standard input, as the terminal front end makes it, and once a second a
// countdown's worth of bytes written (a cursor move, two digits, the move back). No ncurses, no
// game.
//
//   bare_terminal_loop          30 passes a second, as the game's reader paces them
//   bare_terminal_loop second   one poll a second, the whole second long: the floor of a game
//                               that wakes only when its screen changes
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bare_pacing.h"

namespace {

bool write_countdown(int seconds) {
    char bytes[32];
    const int count = std::snprintf(bytes, sizeof bytes, "\x1b[2;42H%02d\x1b[24;3H", seconds % 60);
    return ::write(STDOUT_FILENO, bytes, static_cast<std::size_t>(count)) >= 0;
}

[[noreturn]] void run_each_second() {
    auto next_tick = std::chrono::steady_clock::now();
    for (int seconds = 0;; ++seconds) {
        if (!write_countdown(seconds)) std::_Exit(1);
        next_tick += std::chrono::seconds(1);
        for (auto now = std::chrono::steady_clock::now(); now < next_tick;
             now = std::chrono::steady_clock::now()) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_tick - now).count();
            if (::poll(&input, 1, static_cast<int>(left)) > 0) {
                char ignored[64];
                if (::read(STDIN_FILENO, ignored, sizeof ignored) <= 0) std::_Exit(0);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "second") run_each_second();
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
            if (!write_countdown(seconds++)) return 1;
        }
    }
}
