#pragma once

// The Windows game under Wine, played as the window tests play the Linux one: GameWindow starts
// it through wine_game.sh (this build's exe in this run's Wine prefix), on a private Xvfb, keys
// typed with xdotool and the screen read back from screenshots.
#include <chrono>
#include <string>
#include <vector>

#include "fake_time_of_day.h"
#include "game_window.h"
#include "process.h"

namespace windows_test {

using namespace std::chrono_literals;

// Wine shows a window later than Linux does, the first one of a desktop most of all (it starts
// explorer.exe for it), and later still on a busy machine.
inline constexpr auto kWindowTimeout = 60s;

// Starts the game and waits for its window, found by its caption. `environment` as for
// GameWindow::start.
void start(window_test::GameWindow& game, const std::vector<std::string>& environment = {});

// Starts the game, waits for the prologue and begins: the entrance hall with its prompt.
bool begin(window_test::GameWindow& game, const std::vector<std::string>& environment = {});

// The environment of a faked time of day for a Wine program: libfaketime's, with file times
// left true, or Wine would find its prefix older than its own files and update it again.
std::vector<std::string> fake_time_environment(const test_support::FakeTimeOfDay& clock);

// Runs a Wine program of the test run's prefix to its end, e.g. {"wineboot", "--end-session"}.
window_test::CommandResult run_wine(const std::vector<std::string>& arguments,
                                    const std::string& display);

}  // namespace windows_test
