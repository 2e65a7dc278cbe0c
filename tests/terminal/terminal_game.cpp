#include "terminal_game.h"

#include "tmux_session.h"

namespace terminal_test {

std::string game_command(const std::vector<std::string>& environment) {
    // env takes its -u options before the assignments.
    std::string removals = " -u LC_ALL";
    std::string assignments = " LANG=C.UTF-8";
    for (const std::string& change : environment) {
        if (!change.empty() && change[0] == '-') {
            removals += " -u " + shell_quoted(change.substr(1));
        } else {
            assignments += " " + shell_quoted(change);
        }
    }
    return "env" + removals + assignments + " " + shell_quoted(DEEPVAULTS_TERMINAL_PROGRAM);
}

}  // namespace terminal_test
