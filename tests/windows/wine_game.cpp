/*
 * Brings the game up under Wine until it can take keys: start() finds the window by its caption,
 * waits until it is viewable and attaches to it, and begin() goes on from there with the shared
 * play steps. A window that does not appear or is not shown in time throws, with the game's output
 * in the message. Separate helpers prepare a faked clock's environment and run other Wine
 * programs.
 */
#include "wine_game.h"

#include <stdexcept>
#include <thread>

#include "play_steps.h"

namespace windows_test {

void start(window_test::GameWindow& game, const std::vector<std::string>& environment) {
    // Taken before the launch, so launching and finding the window use up part of the time allowed
    // for showing it.
    const auto give_up = std::chrono::steady_clock::now() + kWindowTimeout;
    game.launch(environment);
    const auto window = game.x().find_window(window_test::kGameCaption, kWindowTimeout);
    if (!window) throw std::runtime_error("the game's window did not appear: " + game.output());
    // Wine makes the window before it shows it; keys need it shown.
    while (!game.x().viewable(*window)) {
        if (std::chrono::steady_clock::now() >= give_up) {
            throw std::runtime_error("the game's window was not shown: " + game.output());
        }
        std::this_thread::sleep_for(10ms);
    }
    game.attach(*window);
}

bool begin(window_test::GameWindow& game, const std::vector<std::string>& environment) {
    start(game, environment);
    return ::play::begin_started(game);
}

std::vector<std::string> fake_time_environment(const test_support::FakeTimeOfDay& clock) {
    std::vector<std::string> environment = clock.environment();
    environment.emplace_back("NO_FAKE_STAT=1");
    return environment;
}

window_test::CommandResult run_wine(const std::vector<std::string>& arguments,
                                    const std::string& display) {
    std::vector<std::string> command = {"/usr/lib/wine/wine64"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return window_test::run_command(command, 30s,
                                    {"DISPLAY=" + display, "WINEPREFIX=" DEEPVAULTS_WINE_PREFIX,
                                     "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="});
}

}  // namespace windows_test
