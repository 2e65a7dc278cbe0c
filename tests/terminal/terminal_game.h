#pragma once

// The game as the terminal tests start it in a tmux pane.
#include <string>
#include <vector>

namespace terminal_test {

// A /bin/sh command line that runs deepvaults-terminal in a UTF-8 locale, with these changes
// to its environment ("NAME=value" sets, "-NAME" removes).
std::string game_command(const std::vector<std::string>& environment = {});

}  // namespace terminal_test
