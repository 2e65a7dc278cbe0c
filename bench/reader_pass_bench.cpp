// One pass of the command reader without its sleep: restore the saved page, echo the typed
// line, format and draw the countdown, present the frame.
#include <benchmark/benchmark.h>

#include "game/command_reader.h"
#include "game/start_up.h"
#include "screen/char_screen.h"
#include "screen/headless_front_end.h"
#include "screen/manual_clock.h"
#include "world/game_state.h"

namespace {

void BM_ReaderPass(benchmark::State& bench) {
    screen::ManualClock clock;
    screen::HeadlessFrontEnd front_end(clock);
    front_end.set_kept_frames(1);
    screen::CharScreen screen(front_end, clock);
    screen.open_screen();
    for (int row = 0; row < 23; ++row) screen.print_line("A line of the location screen.");
    screen.print_text("> ");
    deepvaults::GameState state;
    deepvaults::set_time_allowance(state);
    deepvaults::start_countdown(state, screen);
    deepvaults::ReaderLine line{screen.cursor_row(), screen.cursor_column(), "GO NORTH"};
    screen.copy_page(0, 1);
    const std::int64_t start = clock.time_of_day_ms();
    int passes = 0;
    for (auto _ : bench) {
        deepvaults::run_reader_pass(state, screen, line);
        clock.advance_ms(33);
        // Two hours of passes would run out the countdown: turn the clock back now and then.
        if (++passes % 100'000 == 0) clock.set_time_of_day_ms(start);
    }
    bench.counters["frame_bytes"] = sizeof(screen::CellPage);
}
BENCHMARK(BM_ReaderPass)->Unit(benchmark::kMicrosecond);

}  // namespace
