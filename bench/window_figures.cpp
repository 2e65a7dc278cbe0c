// Figures of the real game in its window on a private Xvfb server: the time from starting the
// program to the first frame with the prologue, the time from a key press to its echo at the
// prompt, and the game's peak resident memory. Prints figures, asserts nothing.
//
//   window_figures [runs] [letters]     defaults: 5 start-ups, 50 letters
//   window_figures short-game           begins, opens and leaves help, quits (for a heap profile)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game_window.h"
#include "play_steps.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using window_test::GameWindow;
using window_test::ScreenText;
namespace play = window_test::play;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reads the window until `wanted` holds; returns the time taken since `start`, or -1.
double poll_until(GameWindow& game, Clock::time_point start,
                  const std::function<bool(const ScreenText&)>& wanted,
                  std::chrono::milliseconds timeout = 10s) {
    while (Clock::now() - start < timeout) {
        try {
            if (wanted(game.screenshot().text())) return ms_since(start);
        } catch (const std::runtime_error&) {
            // The window is not there to read yet.
        }
        std::this_thread::sleep_for(1ms);
    }
    return -1;
}

struct Spread {
    double median;
    double p99;  // the nearest rank
    double worst;
};

Spread spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    const std::size_t rank = std::max<std::size_t>(1, (n * 99 + 99) / 100);
    return {median, values[rank - 1], values.back()};
}

// From starting the program to the complete prologue on screen, and to its window being mapped.
struct StartUp {
    double to_prologue_ms;
    double to_mapped_ms;
};

StartUp time_start_up(const std::string& program) {
    setenv("DEEPVAULTS_GAME_PROGRAM", program.c_str(), 1);
    GameWindow game;
    game.x().watch_top_level_windows();
    const auto start = Clock::now();
    game.launch();
    const auto mapped = game.x().wait_for_mapped_window(15s);
    if (!mapped) throw std::runtime_error(program + ": no window appeared");
    const double to_mapped = ms_since(start);
    game.attach(*mapped);
    const double took = poll_until(game, start, play::shows_prologue);
    if (took < 0) throw std::runtime_error(program + ": the prologue did not show");
    game.close();
    game.wait_exit(5s);
    return {took, to_mapped};
}

// The game against a bare FreeGLUT program that only opens its window and draws the prologue as
// one texture, taken in turns so both see the same machine.
void start_up_figures(int runs) {
    const std::string game_program = window_test::game_program();
    std::vector<double> game_times, game_mapped, bare_times, bare_mapped;
    for (int run = 0; run < runs; ++run) {
        const StartUp game = time_start_up(game_program);
        game_times.push_back(game.to_prologue_ms);
        game_mapped.push_back(game.to_mapped_ms);
        const StartUp bare = time_start_up(DEEPVAULTS_BARE_WINDOW_PROGRAM);
        bare_times.push_back(bare.to_prologue_ms);
        bare_mapped.push_back(bare.to_mapped_ms);
    }
    setenv("DEEPVAULTS_GAME_PROGRAM", game_program.c_str(), 1);
    const Spread g = spread(game_times);
    const Spread b = spread(bare_times);
    std::printf(
        "start to prologue on screen: game median %.0f ms (worst %.0f), bare FreeGLUT window "
        "median %.0f ms (worst %.0f), %.2fx over %d runs each (goal: at most 1.1x)\n",
        g.median, g.worst, b.median, b.worst, g.median / b.median, runs);
    std::printf("  of which start to window mapped: game median %.0f ms, bare median %.0f ms\n",
                spread(game_mapped).median, spread(bare_mapped).median);
}

// Each letter is timed by watching only the cell where its echo goes: reading and decoding
// the whole window would take longer than the game's own delay.
void echo_figures(int letters) {
    constexpr int kCellWidth = 8;
    constexpr int kCellHeight = 16;
    GameWindow game;
    if (!play::begin(game)) throw std::runtime_error("the game did not begin");
    const ScreenText first = game.last_text();
    const auto prompt_row =
        std::find(first.begin(), first.end(), play::padded("> ")) - first.begin();
    std::vector<double> times;
    std::string typed;
    for (int i = 0; i < letters; ++i) {
        const char letter = static_cast<char>('a' + i % 26);
        typed += static_cast<char>(letter - 'a' + 'A');
        const auto cell = [&] {
            return game.x()
                .screenshot_area(game.window(), (2 + i) * kCellWidth,
                                 static_cast<int>(prompt_row) * kCellHeight, kCellWidth,
                                 kCellHeight)
                .rgb;
        };
        // Spread the presses over the phase of the game's 30 passes a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + (i * 37) % 70));
        const auto empty = cell();
        const auto start = Clock::now();
        game.x().send_key(game.window(), std::string(1, letter), true);
        game.x().send_key(game.window(), std::string(1, letter), false);
        double took = -1;
        while (Clock::now() - start < 10s) {
            if (cell() != empty) {
                took = ms_since(start);
                break;
            }
            std::this_thread::sleep_for(500us);
        }
        if (took < 0) throw std::runtime_error("a letter was not echoed");
        times.push_back(took);
    }
    std::this_thread::sleep_for(200ms);
    if (game.screen_text()[static_cast<std::size_t>(prompt_row)] != play::padded("> " + typed)) {
        throw std::runtime_error("the echo is not what was typed");
    }
    const auto look_start = Clock::now();
    for (int i = 0; i < 100; ++i) game.x().screenshot_area(game.window(), 0, 0, 8, 16);
    const double look_ms = ms_since(look_start) / 100;

    const Spread s = spread(times);
    std::printf(
        "key press to echo at the prompt: median %.0f ms, 99th percentile %.0f ms, worst %.0f ms "
        "over %d letters (goal: median at most 50 ms, worst at most 75 ms; one look at the cell "
        "takes %.2f ms)\n",
        s.median, s.p99, s.worst, letters, look_ms);
    std::printf("peak resident memory of the game (VmHWM): %ld kB; now (VmRSS): %ld kB\n",
                game.status_kb("VmHWM"), game.status_kb("VmRSS"));
    game.close();
    game.wait_exit(5s);
}

// A short game for a heap profile: begin, help and back, quit. Patient, since the game may
// run under a slow profiler.
void short_game() {
    GameWindow game;
    game.start();
    if (!game.wait_for_screen(play::shows_prologue, 60s)) throw std::runtime_error("no prologue");
    game.key("space");
    if (!game.wait_for_screen(play::at_empty_prompt, 60s)) throw std::runtime_error("no prompt");
    play::command(game, "help");
    if (!game.wait_for_screen(play::shows_help, 60s)) throw std::runtime_error("no help");
    game.key("space");
    std::this_thread::sleep_for(500ms);
    game.key("space");
    if (!game.wait_for_screen(play::at_empty_prompt, 60s)) throw std::runtime_error("no prompt");
    play::command(game, "quit");
    if (!game.wait_for_screen(play::shows_end_prompt, 60s)) throw std::runtime_error("no end");
    game.key("space");
    if (!game.wait_exit(60s)) throw std::runtime_error("the game did not end");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc > 1 && std::string(argv[1]) == "short-game") {
            short_game();
            return 0;
        }
        start_up_figures(argc > 1 ? std::atoi(argv[1]) : 7);
        echo_figures(argc > 2 ? std::atoi(argv[2]) : 50);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window_figures: %s\n", error.what());
        return 1;
    }
}
