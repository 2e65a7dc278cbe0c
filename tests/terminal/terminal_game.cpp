/*
 * Puts together, as strings, the command lines that start the game in a tmux pane, and finds the
 * game's process once it runs. game_command makes one env call out of removals, assignments,
 * program and arguments, quoting what callers pass because a shell parses the result. Its output
 * can be wrapped by game_from_a_shell, and clock_environment yields changes in the form it takes.
 */
#include "terminal_game.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "kept_games.h"
#include "tmux_session.h"

namespace terminal_test {

namespace {

// The state folders of the games started without one, removed when the tests are done.
std::string fresh_state_folder() {
    // Static, so a folder outlives the call that names it in a command line.
    static std::vector<std::unique_ptr<test_support::StateFolder>> folders;
    folders.push_back(std::make_unique<test_support::StateFolder>());
    return folders.back()->path();
}

}  // namespace

std::string game_command(const std::vector<std::string>& environment,
                         const std::vector<std::string>& arguments) {
    // env takes its -u options before the assignments.
    std::string removals = " -u LC_ALL";
    std::string assignments = " LANG=C.UTF-8";
    // "-XDG_STATE_HOME" counts as naming one too, so a test can run the game with the variable
    // absent.
    const bool state_named =
        std::any_of(environment.begin(), environment.end(),
                    [](const std::string& change) {
                        return change.starts_with("XDG_STATE_HOME=") || change == "-XDG_STATE_HOME";
                    }) ||
        std::find(arguments.begin(), arguments.end(), "--state-dir") != arguments.end();
    if (!state_named) assignments += " XDG_STATE_HOME=" + shell_quoted(fresh_state_folder());
    // The changes follow the defaults, so a caller's own LANG wins: env applies assignments in
    // order.
    for (const std::string& change : environment) {
        if (!change.empty() && change[0] == '-') {
            removals += " -u " + shell_quoted(change.substr(1));
        } else {
            assignments += " " + shell_quoted(change);
        }
    }
    std::string command =
        "env" + removals + assignments + " " + shell_quoted(DEEPVAULTS_TERMINAL_PROGRAM);
    for (const std::string& argument : arguments) command += " " + shell_quoted(argument);
    return command;
}

std::vector<std::string> clock_environment(const test_support::FakeTimeOfDay& clock) {
    if (test_support::FakeTimeOfDay::library().empty()) return {};
    std::vector<std::string> environment = clock.environment();
    // A sanitizer build wants its runtime first among the libraries; the preloaded libfaketime
    // comes before it, which does it no harm.
    std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    if (const char* options = std::getenv("ASAN_OPTIONS")) asan += std::string(":") + options;
    environment.push_back(asan);
    return environment;
}

std::string game_from_a_shell(const std::string& game) {
    // A trap with a command, unlike an ignored signal, is reset in the child: Ctrl+C still reaches
    // the game while the shell survives it. The status is saved first because the next test
    // overwrites $?.
    return "trap : INT; before=$(stty -g); echo 'the shell before the game'; " + game +
           "; status=$?; [ \"$before\" = \"$(stty -g)\" ] && echo 'modes as before' || echo "
           "'modes changed'; echo \"status $status\"; exec sleep 60";
}

int game_pid(TmuxSession& session) {
    // The kernel lists the children's pids separated by spaces; the first one is taken, and a
    // failed read leaves 0.
    const int shell = session.pane_pid();
    std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) +
                           "/children");
    int pid = 0;
    children >> pid;
    return pid;
}

}  // namespace terminal_test
