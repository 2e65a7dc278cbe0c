#pragma once

// The environment deepvaults-ssh gives what it runs: sshd passes on whatever the host's AcceptEnv
// names (Debian's sshd_config: LANG and LC_*), the player's to choose; the game gets only what it
// reads, checked.
#include <functional>
#include <string>
#include <vector>

namespace programs::ssh {

// The value of an environment variable, or null.
using Lookup = std::function<const char*(const char* name)>;

// How long mosh-server waits for a client that is gone before it ends, which keeps the game: as
// long as TCP tries an unanswering ssh connection (about 15 minutes).
inline constexpr int kMoshNetworkTimeoutSeconds = 900;

// The game's: TERM, the terminal sshd was asked for (ncurses needs it); and of LANG, LC_ALL and
// LC_CTYPE, which choose only the characters the game writes for the player's own terminal,
// those that are plain locale names (letters, digits, "._-@", at most 64: never a path).
// Nothing else.
std::vector<std::string> game_environment(const Lookup& lookup);

// mosh-server's, which hands it to the game beside the TERM it sets: a UTF-8 locale
// (mosh-server needs one), SSH_CONNECTION (-s binds to the address the player reached), and its
// wait for a client that is gone.
std::vector<std::string> mosh_server_environment(const Lookup& lookup);

}  // namespace programs::ssh
