#pragma once

// The game as the terminal tests start it in a tmux pane.
#include <string>
#include <vector>

#include "fake_time_of_day.h"

namespace terminal_test {

class TmuxSession;

// A /bin/sh command line that runs deepvaults-terminal in a UTF-8 locale, with these changes
// to its environment ("NAME=value" sets, "-NAME" removes) and these arguments. Unless they
// name a state folder (XDG_STATE_HOME, --state-dir), the game keeps its games in a fresh one of
// its own: no test finds a game another one kept.
std::string game_command(const std::vector<std::string>& environment = {},
                         const std::vector<std::string>& arguments = {});

// The environment that shows the game `clock`'s time of day (nothing without libfaketime).
std::vector<std::string> clock_environment(const test_support::FakeTimeOfDay& clock);

// The game run from a shell in the pane, which reports afterwards whether the terminal's modes
// came back ("modes as before") and the game's exit status ("status N").
std::string game_from_a_shell(const std::string& game);

// The game a pane's shell started (its child), or 0.
int game_pid(TmuxSession& session);

}  // namespace terminal_test
